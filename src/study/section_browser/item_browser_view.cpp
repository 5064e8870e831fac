/*
 * Turns clicks, drags and arrow keys into signals, and puts on screen what its caller hands it. A
 * seek or a step does not move the indicators by itself: the presenter answers through
 * SetPosition, and through SetZoom for the zoom buttons. The stored position and zoom feed the
 * layout methods, which run again when the viewport or a track changes size. Named elements that
 * the document lacks are skipped. Destroy ends the connections and the key repeat before the base
 * class is torn down.
 */
#include "study/section_browser/item_browser_view.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "study/section_browser/category_variants.h"
#include "ui/tab_bar.h"
#include "ui/texts.h"
#include "ui/theme_service.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma {

namespace {

void SetLabel(ui::Label* label, std::string_view text) {
    if (label)
        label->SetText(std::string(text));
}

std::string Percent(int value) {
    return fmt::format("{}%", value);
}

// A text that holds {0}, {1} … filled in order; the template itself when it does not format.
template <class... Args>
std::string FormatText(const std::string& pattern, const Args&... args) {
    try {
        return fmt::format(fmt::runtime(pattern), args...);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

} // namespace

ItemBrowserView::ItemBrowserView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                                 const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)) {
    // The arrow keys are handled on the root, so it has to be able to take the focus that
    // FocusRoot gives it.
    Root().SetFocusable(true);
    RegisterCallbacks();
    // Without a navigation service the tabs cannot lead anywhere, so the active one is only
    // marked.
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, kActiveTabName, startKeys);
    else
        TabBar::MarkActiveTab(Root(), kActiveTabName);
    if (theme)
        theme->ApplyThemeClasses(Root());
    // Brings the label, the buttons and the indicators in line with the initial zoom and position
    // before a caller sets either.
    SetZoom(zoom);
    RelayoutIndicators();
    FocusRoot();
}

ItemBrowserView::~ItemBrowserView() {
    // Qualified, because virtual dispatch in a destructor does not go beyond this class. It cleans
    // up when the owner has not called Destroy, and runs a second time when it has, so Destroy
    // must bear being repeated.
    ItemBrowserView::Destroy();
}

void ItemBrowserView::Destroy() {
    connections.Clear();
    tabs.Clear();
    verticalDragging = horizontalDragging = false;
    StopRepeat();
    ScreenView::Destroy();
}

void ItemBrowserView::RegisterCallbacks() {
    // Seen before the focused child sees them, so that a focused chip does not swallow the arrows.
    connections +=
        Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) { OnKeyDown(event); }, ui::Phase::TrickleDown);
    // Taken in the same phase as the key press, so a focused child cannot keep the release to
    // itself and leave the repeat running.
    connections += Root().On<ui::KeyUpEvent>([this](ui::KeyUpEvent& event) { OnKeyUp(event); }, ui::Phase::TrickleDown);
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    connections += BindClick(kViewportName, [this] { nextVariantRequested.Raise(); });
    // The picture's size and offsets are set in pixels, so they have to be worked out again when
    // the viewport changes.
    if (ui::Element* viewport = FindElement(kViewportName))
        connections += viewport->On<ui::GeometryChangedEvent>([this] { LayoutImage(); });
    BindSlider(kVerticalTrackName, true);
    BindSlider(kHorizontalTrackName, false);
    // The signal carries a difference in percentage points; the presenter adds it to its own zoom
    // and clamps the sum.
    connections += BindClick(kZoomInName, [this] { zoomRequested.Raise(10); });
    connections += BindClick(kZoomOutName, [this] { zoomRequested.Raise(-10); });
    connections += BindClick(kPreviousName, [this] { stepRequested.Raise(-1); });
    connections += BindClick(kNextName, [this] { stepRequested.Raise(1); });
    if (ui::Element* track = FindElement(kMarkerTrackName))
        connections += track->On<ui::GeometryChangedEvent>([this] { LayoutMarker(); });
    // The handler holds a handle and tests it before use, so a chip that is gone raises nothing.
    for (ui::Button* chip : Root().FindAll<ui::Button>({.className = kCategoryChipClass}))
        connections += chip->OnClick([this, chip = Handle<ui::Button>(chip)] {
            if (chip)
                categorySelected.Raise(CategoryKeyOf(chip.Get()));
        });
    for (ui::Button* chip : Root().FindAll<ui::Button>({.className = kVariantChipClass}))
        connections += chip->OnClick([this, chip = Handle<ui::Button>(chip)] {
            if (!chip)
                return;
            // Given a pointer, any_cast returns null instead of throwing when no string is stored,
            // as before ShowVariantChips has filled the chip.
            const std::string* id = std::any_cast<std::string>(&chip->userData);
            if (id && !text::IsBlank(*id))
                variantSelected.Raise(*id);
        });
}

void ItemBrowserView::BindSlider(std::string_view trackName, bool vertical) {
    ui::Element* track = FindElement(trackName);
    if (!track)
        return;
    // The handlers outlive this call. What they capture by reference is the member behind this
    // name, not a local, so each track keeps its own drag state for as long as the view lives.
    bool& dragging = vertical ? verticalDragging : horizontalDragging;
    connections += track->On<ui::PointerDownEvent>([this, track, vertical, &dragging](ui::PointerDownEvent& event) {
        FocusRoot();
        dragging = true;
        // With the pointer captured, the moves and the release still reach the track when the
        // pointer leaves it during a drag.
        track->CapturePointer(event.pointerId);
        SeekFromPointer(event, vertical);
        event.StopPropagation();
    });
    connections += track->On<ui::PointerMoveEvent>([this, vertical, &dragging](ui::PointerMoveEvent& event) {
        // A pointer that merely passes over the track must not seek.
        if (!dragging)
            return;
        SeekFromPointer(event, vertical);
        event.StopPropagation();
    });
    connections += track->On<ui::PointerUpEvent>([track, &dragging](ui::PointerUpEvent& event) {
        dragging = false;
        track->ReleasePointer(event.pointerId);
        event.StopPropagation();
    });
    connections += track->On<ui::GeometryChangedEvent>([this] { RelayoutIndicators(); });
}

void ItemBrowserView::SeekFromPointer(const ui::PointerEvent& event, bool vertical) {
    ui::Element* track = FindElement(vertical ? kVerticalTrackName : kHorizontalTrackName);
    if (!track)
        return;
    const Rect bound = track->WorldBound();
    const float along = vertical ? event.position.y - bound.y : event.position.x - bound.x;
    // At least 1, so a track that has no size yet causes no division by zero. A press 50 units
    // into a track of 200 raises 0.25.
    const float length = std::max(1.0f, vertical ? bound.height : bound.width);
    // NaN passes through std::clamp unchanged, so it has to be stopped before the signal is
    // raised.
    if (!std::isfinite(along))
        return;
    seekRequested.Raise(std::clamp(along / length, 0.0f, 1.0f));
}

void ItemBrowserView::OnKeyDown(ui::KeyDownEvent& event) {
    if (event.key != Key::Up && event.key != Key::Down)
        return;
    // Up leads to lower indices, towards the start of the list.
    const int direction = event.key == Key::Up ? -1 : 1;
    stepRequested.Raise(direction);
    StartRepeat(direction);
    event.StopPropagation();
}

void ItemBrowserView::OnKeyUp(ui::KeyUpEvent& event) {
    if (event.key != Key::Up && event.key != Key::Down)
        return;
    StopRepeat();
    event.StopPropagation();
}

void ItemBrowserView::StartRepeat(int direction) {
    // Another press in the same direction leaves the running repeat alone; the opposite direction
    // replaces it.
    if (repeatDirection == direction)
        return;
    StopRepeat();
    // Set after StopRepeat, which resets it to 0. The scheduled callback reads this field at each
    // turn.
    repeatDirection = direction;
    // The first step of the repeat comes with the scheduler's next turn, then one every interval while held.
    repeatItem = Root().Schedule([this] { stepRequested.Raise(repeatDirection); }, Seconds(0), kRepeatInterval);
}

void ItemBrowserView::StopRepeat() {
    repeatDirection = 0;
    repeatItem.Cancel();
    repeatItem = {};
}

void ItemBrowserView::FocusRoot() {
    Root().Focus();
}

void ItemBrowserView::ShowProgress(const std::string& text, float fraction) {
    if (ui::Element* content = FindElement(kContentName))
        content->SetDisplayed(false);
    if (ui::Element* status = FindElement(kStatusName))
        status->SetDisplayed(true);
    SetLabel(FindElement<ui::Label>(kStatusTitleName), Tr(Localization(), "browser.loading.title"_text));
    SetLabel(FindElement<ui::Label>(kStatusDetailName), text);
    // A negative fraction hides the bar and leaves the text alone to tell the progress.
    if (fraction >= 0)
        SetProgressFraction(std::clamp(fraction, 0.0f, 1.0f));
    else
        SetProgressVisible(false);
    // Empties the labels and the picture, so the cut shown before does not reappear when the
    // content is displayed again.
    ClearItem();
}

void ItemBrowserView::SetLoaded(bool loaded, const std::string& detail) {
    if (ui::Element* content = FindElement(kContentName))
        content->SetDisplayed(loaded);
    // The content and the status exclude each other; this undoes what ShowProgress set once there
    // is something to show.
    if (ui::Element* status = FindElement(kStatusName))
        status->SetDisplayed(!loaded);
    SetLabel(FindElement<ui::Label>(kStatusTitleName), loaded ? "" : Tr(Localization(), "browser.empty.title"_text));
    SetLabel(FindElement<ui::Label>(kStatusDetailName), detail);
    if (!loaded)
        ClearItem();
    SetProgressVisible(false);
}

void ItemBrowserView::SetProgressVisible(bool visible) {
    if (ui::Element* bar = FindElement(kProgressName))
        bar->SetDisplayed(visible);
    // Emptied while hidden, so that the bar does not open at its old width the next time.
    if (ui::Element* fill = FindElement(kProgressFillName); fill && !visible)
        fill->SetInlineStyle("width", "0%");
}

void ItemBrowserView::SetProgressFraction(float fraction) {
    SetProgressVisible(true);
    // The style takes a percentage of the bar: 0.25 gives a width of 25%.
    if (ui::Element* fill = FindElement(kProgressFillName))
        fill->SetInlineStyle("width", fmt::format("{}%", std::clamp(fraction, 0.0f, 1.0f) * 100));
}

void ItemBrowserView::ClearItem() {
    for (const std::string_view name : {kCounterName, kPositionName, kPercentName, kItemTextName})
        SetLabel(FindElement<ui::Label>(name), "");
    SetImage(nullptr);
}

void ItemBrowserView::SetImage(const TexturePointer& texture) {
    auto* image = FindElement<ui::ImageElement>(kImageName);
    if (!image)
        return;
    if (!texture) {
        image->SetImage(nullptr);
        image->RemoveClass(kHasImageClass);
        return;
    }
    // The aliasing constructor makes a pointer to the image that shares ownership of the whole
    // texture, so the texture lives as long as the element holds its image.
    image->SetImage(std::shared_ptr<const Image>(texture, &texture->image));
    image->AddClass(kHasImageClass);
    LayoutImage();
}

void ItemBrowserView::ShowItem(const std::string& categoryName, int itemNumber, int itemTotal, int position, int count,
                               int percentage, const std::string& text) {
    // For the name "Thorax", number 181 and total 300 this reads "Thorax · 181 / 300".
    SetLabel(FindElement<ui::Label>(kCounterName), fmt::format("{} · {} / {}", categoryName, itemNumber, itemTotal));
    SetLabel(FindElement<ui::Label>(kPositionName),
             FormatText(Tr(Localization(), "browser.position"_text), position, count));
    SetLabel(FindElement<ui::Label>(kPercentName), Percent(percentage));
    SetLabel(FindElement<ui::Label>(kItemTextName), text);
}

void ItemBrowserView::ShowVariant(const CategoryVariant& variant) {
    // Paired by index with kVariantTextNames, so the order here must match the order of those
    // names.
    const std::array<const std::string*, 3> texts{&variant.Caption, &variant.Detail, &variant.Note};
    for (std::size_t index = 0; index < texts.size(); ++index)
        SetLabel(FindElement<ui::Label>(kVariantTextNames[index]), *texts[index]);
}

void ItemBrowserView::ShowVariantChips(std::span<const CategoryVariant> entries, std::string_view selectedId) {
    const std::vector<ui::Button*> chips = Root().FindAll<ui::Button>({.className = kVariantChipClass});
    for (std::size_t index = 0; index < chips.size(); ++index) {
        ui::Button& chip = *chips[index];
        // Chips and entries are matched by position: with five chips and three entries the last
        // two chips are hidden. An entry with an empty id hides its chip as well.
        const bool shown = index < entries.size() && !entries[index].Id.empty();
        chip.SetDisplayed(shown);
        if (!shown)
            continue;
        chip.SetText(entries[index].Caption);
        // The click handler reads the id back from here and asks for a std::string, so the stored
        // type must stay the same.
        chip.userData = entries[index].Id;
        chip.SetClass(kSelectedVariantClass, text::EqualsIgnoreCase(entries[index].Id, selectedId));
    }
}

void ItemBrowserView::ShowSelectedCategory(std::string_view category) {
    // Uses the same key as the click handler, so the marked chip is one whose click would raise
    // this category.
    for (ui::Button* chip : Root().FindAll<ui::Button>({.className = kCategoryChipClass}))
        chip->SetClass(kSelectedCategoryClass, text::EqualsIgnoreCase(CategoryKeyOf(chip), category));
}

void ItemBrowserView::SetCatalogTitle(const std::string& title) {
    if (auto* label = FindElement<ui::Label>(kCatalogTitleName)) {
        label->SetText(title);
        // A blank title hides the label.
        label->SetDisplayed(!text::IsBlank(title));
    }
}

void ItemBrowserView::SetZoom(int percent) {
    zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    SetLabel(FindElement<ui::Label>(kZoomLabelName), Percent(zoom));
    // At a limit, the button that would go past it is disabled.
    if (ui::Element* in = FindElement(kZoomInName))
        in->SetEnabled(zoom < kMaxZoom);
    if (ui::Element* out = FindElement(kZoomOutName))
        out->SetEnabled(zoom > kMinZoom);
    LayoutImage();
}

void ItemBrowserView::SetPosition(float fraction) {
    // Kept in a field, because a track that changes size later has to be laid out at the same
    // position.
    position = std::clamp(fraction, 0.0f, 1.0f);
    RelayoutIndicators();
}

std::string ItemBrowserView::CategoryKeyOf(const ui::Element* chip) {
    // A chip without a name stands for all cuts.
    if (!chip || text::IsBlank(chip->Name()))
        return std::string(kAllItemsKey);
    const std::string& name = chip->Name();
    // The prefix is matched in any case but removed by its length, so the rest of the name keeps
    // its own case.
    if (text::StartsWithIgnoreCase(name, kChipNamePrefix))
        return name.substr(kChipNamePrefix.size());
    return name;
}

void ItemBrowserView::LayoutImage() {
    ui::Element* viewport = FindElement(kViewportName);
    ui::Element* image = FindElement(kImageName);
    if (!viewport || !image)
        return;
    const Rect box = viewport->LayoutRect();
    const float vw = box.width, vh = box.height;
    // Negated so that NaN, which fails every comparison, is turned away along with zero and
    // negative sizes.
    if (!(vw > 0) || !(vh > 0))
        return;
    // At the fitting zoom the picture is as high as the viewport, or also no wider where the layout asks.
    float fit = vh / kImageAspect;
    // If the height asks for a width of 400 and the viewport is 300 wide, the fit becomes 300 and
    // the picture ends up lower than the viewport.
    if (Root().HasClass(kFitWidthClass) && vw < fit)
        fit = vw;
    // A zoom equal to kFitZoom gives the fitting width itself, and twice that zoom doubles it. The
    // height follows from the width, so the proportions hold at each zoom.
    const float width = std::max(1.0f, static_cast<float>(zoom) * fit / kFitZoom);
    const float height = width * kImageAspect;
    image->SetInlineStyle("width", fmt::format("{}px", width));
    image->SetInlineStyle("height", fmt::format("{}px", height));
    // Centres the picture. One larger than the viewport gets a negative offset: a width of 600 in
    // a viewport of 400 starts at -100, so equal parts lie outside on both sides.
    image->SetInlineStyle("left", fmt::format("{}px", (vw - width) / 2));
    image->SetInlineStyle("top", fmt::format("{}px", (vh - height) / 2));
}

void ItemBrowserView::LayoutSlider(std::string_view trackName, bool vertical) {
    ui::Element* track = FindElement(trackName);
    if (!track)
        return;
    ui::Element* fill = track->FindFirst({.className = kFillClass});
    ui::Element* handle = track->FindFirst({.className = kHandleClass});
    const Rect box = track->LayoutRect();
    const float length = vertical ? box.height : box.width;
    if (!fill || !handle || !(length > 0))
        return;
    // The fill ends at the position: 0.25 on a track of 200 gives 50.
    const float reach = std::clamp(length * position, 0.0f, length);
    // The handle is centred on the end of the fill but held inside the track at both ends. The
    // inner maximum keeps the bounds in order when the track is shorter than the handle.
    const float start = std::clamp(reach - kHandleSize / 2, 0.0f, std::max(0.0f, length - kHandleSize));
    fill->SetInlineStyle(vertical ? "height" : "width", fmt::format("{}px", reach));
    handle->SetInlineStyle(vertical ? "top" : "left", fmt::format("{}px", start));
}

void ItemBrowserView::LayoutMarker() {
    ui::Element* track = FindElement(kMarkerTrackName);
    ui::Element* marker = FindElement(kMarkerName);
    if (!track || !marker)
        return;
    const float length = track->LayoutRect().height;
    if (!(length > 0))
        return;
    // A height that is not finite counts as 0, and the minimum then makes it 2, so the result
    // below is a usable number.
    const float size = std::max(2.0f, std::isfinite(marker->LayoutRect().height) ? marker->LayoutRect().height : 0);
    // On a track of 300 with a marker of 10, position 0.5 gives a top of 145, and position 1 gives
    // 290 instead of 295, so the marker stays within the track.
    marker->SetInlineStyle(
        "top", fmt::format("{}px", std::clamp(length * position - size / 2, 0.0f, std::max(0.0f, length - size))));
}

// Both sliders and the marker show the same position, so they are laid out together and cannot
// disagree.
void ItemBrowserView::RelayoutIndicators() {
    LayoutSlider(kVerticalTrackName, true);
    LayoutSlider(kHorizontalTrackName, false);
    LayoutMarker();
}

} // namespace soma

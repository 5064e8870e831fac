// The reader view's elements and events: binding, the narration's bar, the sections and the text size, the structure
// card and the picture viewer. The sheet is in reader_view_sheet.cpp, the article in reader_view_text.cpp.
#include "reader/reader/reader_view.h"

#include "content/textures/texture_loader.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "services/log/log_service.h"
#include "ui/screen_router.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"

#include <cmath>

namespace soma {
namespace {

// Connects the reader's document to the signals its presenter listens to, and shows the state the
// presenter sets: the article and its sections, the narration's bar, the structure card and the
// picture viewer. Clicks are passed on as signals, while section, text size and seek drags are
// handled here first. Seeking depends on two things together, a ready clip and the main section,
// so changes to either end in RefreshSeekState. Elements are looked up by name at each use and a
// missing one is skipped. Pictures load asynchronously under a token that closing or destroying
// the view cancels.
constexpr std::array<TextKey, 3> kTextSizeTips{"reader.textSize.normal"_text, "reader.textSize.large"_text,
                                               "reader.textSize.larger"_text};

} // namespace

ReaderView::ReaderView(ViewContext context, Scene& scene, Preferences& preferences, const Resources& resources,
                       ILogService& log, ITextureLoader* textures, ThemeService* theme)
    : ScreenView(std::move(context)),
      scene(scene),
      preferences(preferences),
      resources(resources),
      log(log),
      textures(textures),
      sheet(
          // The sheet has no fold toggle: the name is one the document does not use, since an empty one would find
          // the first unnamed element.
          {.sheetName = kSheetName, .handleName = kHandleName, .toggleName = "reader-sheet-toggle"},
          [this] {
              return DraggableSheet::Heights{.collapsed = kMinSheetHeight,
                                             .expanded = DefaultSheetHeight(),
                                             .cap = MaxSheetHeight(),
                                             .windowShare = 1};
          },
          [this] { return PanelHeight(); }, [this] { OnSheetResized(); }) {
    // The stored number indexes the size classes and the tooltips, so a value out of range is
    // brought back to the nearest level.
    textSize = std::clamp(preferences.GetInt(kTextSizePreference, 0), 0, kTextSizeLevels - 1);
    if (theme)
        themeFollowing = theme->themeChanged.Connect([this](Theme) {
            // Rendering is put on the content's schedule rather than done inside the theme signal;
            // the handle is kept so that Destroy can cancel it.
            if (ui::Element* content = FindElement(kContentName))
                recolouring = content->Schedule([this] { RenderContent(); });
        });
    // Bound at once, so that the presenter's first texts reach their elements.
    BindElements();
}

ReaderView::~ReaderView() {
    ReaderView::Destroy();
}

// Also runs from the destructor, so a view destroyed earlier passes through here twice. Loads,
// handlers and the scheduled recolouring all capture this view and are dropped before the base
// takes the document down.
void ReaderView::Destroy() {
    contentImages.Cancel();
    viewerImage.Cancel();
    connections.Clear();
    contentConnections.Clear();
    themeFollowing.Disconnect();
    recolouring.Cancel();
    ScreenView::Destroy();
}

void ReaderView::BindElements() {
    if (!FindDocument())
        return;
    ui::Element& root = Root();
    root.AddClass(kRootClass);
    // The root itself takes no pointer, so touches beside the sheet are not caught by it; its
    // child elements still get theirs.
    root.SetPicking(ui::PickingMode::Ignore);
    BindButtons();
    BindSeekTrack();
    sheet.Bind(root, connections);
    // After the sheet's own handler, which has just let the pointer go.
    if (ui::Element* sheetElement = FindElement(kSheetName)) {
        connections += sheetElement->On<ui::PointerUpEvent>([this] { StoreDraggedHeight(); });
        connections += sheetElement->On<ui::PointerCancelEvent>([this] { draggedHeight.reset(); });
    }
    viewer.Bind(root);
    TabBar::MarkActiveTab(root, kListTabName);
    // From here on the fresh elements are brought in line with the view's fields, since the
    // document knows nothing of the text size, the section or the audio state.
    ApplyTextSize();
    RefreshSectionTabs();
    RefreshSeekState();
    ResetAudioPanel();
    HideStructureInfo();
}

void ReaderView::BindButtons() {
    const std::array<std::pair<std::string_view, Signal<>*>, 11> buttons{{
        {kCloseName, &closeRequested},
        {"tab-home", &homeTabClicked},
        {"tab-library", &listTabClicked},
        {"tab-atlas", &contentTabClicked},
        {"tab-search", &searchTabClicked},
        {"tab-profile", &profileTabClicked},
        {kPlayName, &playClicked},
        {kPauseName, &pauseClicked},
        {kNextCueName, &nextCueClicked},
        {kPreviousCueName, &previousCueClicked},
        {kLessonName, &lessonClicked},
    }};
    // The handlers keep a pointer to a signal of this view, not to the local array, so they stay
    // valid after this method returns.
    for (const auto& [name, signal] : buttons)
        connections += BindClick(name, [signal] { signal->Raise(); });
    // A tab's place in the list is taken as its section's value, so kSectionTabNames must keep the
    // order of markup::Section.
    for (std::size_t index = 0; index < kSectionTabNames.size(); ++index)
        connections +=
            BindClick(kSectionTabNames[index], [this, index] { SelectSection(static_cast<markup::Section>(index)); });
    connections += BindClick(kTextSizeName, [this] { CycleTextSize(); });
}

// One pointer at a time owns the drag: its id is kept in seekPointer, and moves, releases and
// cancels of other pointers are ignored. Each handled event is stopped so that no later handler,
// such as one for dragging the sheet, acts on it too.
void ReaderView::BindSeekTrack() {
    ui::Element* track = FindElement(kSeekTrackName);
    if (!track)
        return;
    connections += track->On<ui::PointerDownEvent>([this, track](ui::PointerDownEvent& event) {
        if (!IsSeekAllowed())
            return;
        seekPointer = event.pointerId;
        // Capture keeps the moves coming when the finger slides off the thin track.
        track->CapturePointer(event.pointerId);
        SeekFrom(event.position);
        event.StopImmediatePropagation();
    });
    connections += track->On<ui::PointerMoveEvent>([this](ui::PointerMoveEvent& event) {
        if (event.pointerId != seekPointer)
            return;
        SeekFrom(event.position);
        event.StopImmediatePropagation();
    });
    connections += track->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) {
        if (event.pointerId != seekPointer)
            return;
        // The drag ends before the last seek is raised, so whatever answers that seek already
        // finds no drag under way.
        CancelSeekDrag();
        SeekFrom(event.position);
        event.StopImmediatePropagation();
    });
    connections += track->On<ui::PointerCancelEvent>([this](ui::PointerCancelEvent& event) {
        if (event.pointerId != seekPointer)
            return;
        // A cancelled drag raises no further seek; the position stays where the last move put it.
        CancelSeekDrag();
        event.StopImmediatePropagation();
    });
}

void ReaderView::SeekFrom(Vec2 position) {
    const ui::Element* track = FindElement(kSeekTrackName);
    if (!track)
        return;
    // Before the first layout the width may be zero or not a number, and dividing by it would give
    // no usable fraction. On a track starting at 100 and 400 wide, a pointer at 300 gives 0.5; one
    // outside the track is held to 0 or 1.
    const Rect bound = track->WorldBound();
    if (!std::isfinite(bound.width) || bound.width <= 0)
        return;
    seekRequested.Raise(std::clamp((position.x - bound.x) / bound.width, 0.0f, 1.0f));
}

void ReaderView::CancelSeekDrag() {
    // The capture is released while seekPointer still holds the id; after the reset to -1 there
    // would be nothing to release it by. Calling this without a drag is harmless.
    if (ui::Element* track = FindElement(kSeekTrackName); track && track->HasPointerCapture(seekPointer))
        track->ReleasePointer(seekPointer);
    seekPointer = -1;
}

// Showing and hiding

void ReaderView::ShowView() {
    if (!FindDocument())
        return;
    Activate();
    GetDocument().SetOpacity(1);
    if (Reporter())
        Reporter()->ReportScreen(Name());
    TabBar::MarkActiveTab(Root(), kListTabName);
    // Rendered again on each showing, after Activate, so the article and the sheet match the
    // document that is now visible.
    RenderContent();
    UpdateSheetLayout();
}

// Only hides the document; the article, the section and the handlers stay for the next ShowView.
void ReaderView::HideView() {
    CloseImageViewer();
    HideStructureInfo();
    if (ui::Document* document = FindDocument())
        document->SetVisible(false);
}

// The article's state

void ReaderView::SetContent(std::string text) {
    markup = std::move(text);
    article = markup::ParseArticle(markup);
    activeSection = markup::Section::Main;
    visited.Clear();
    linkTargets.Clear();
    CloseImageViewer();
    HideStructureInfo();
    // The height the user dragged the sheet to, read under SheetHeightKey. The default of -1, like
    // any value not above zero, means none was stored.
    const float stored = preferences.GetFloat(SheetHeightKey(), -1);
    storedHeight = stored > 0 ? std::optional<float>(stored) : std::nullopt;
    RenderContent();
    ScrollToTop();
    ResetAudioPanel();
    // ResetAudioPanel changes only the elements, so the flag is cleared here; until SetAudioReady
    // is called again, the track accepts no new drag.
    audioReady = false;
    CancelSeekDrag();
    UpdateSheetLayout();
    expanded = false;
    UpdateSheetLayout();
}

void ReaderView::SetTitle(std::string_view text) {
    if (auto* label = FindElement<ui::Label>(kTitleName))
        label->SetText(std::string(text));
}

void ReaderView::SetCaption(std::string_view text) {
    if (auto* label = FindElement<ui::Label>(kCaptionName))
        label->SetText(std::string(text));
}

void ReaderView::SetFooterItems(std::string previous, std::string next) {
    previousTitle = std::move(previous);
    nextTitle = std::move(next);
    // The titles are kept in fields and appear through the rendering of the content, so setting
    // them costs a full render.
    RenderContent();
}

void ReaderView::SelectSection(markup::Section section) {
    // A section the article lacks is refused here as well as by its disabled tab, so a call from
    // elsewhere cannot open an empty one.
    if (section == activeSection || !article.Has(section))
        return;
    activeSection = section;
    RenderContent();
    UpdateSheetLayout();
    ScrollToTop();
}

void ReaderView::RefreshSectionTabs() {
    // An article without the active section falls back to the main one, before the tabs are
    // marked.
    if (!article.Has(activeSection))
        activeSection = markup::Section::Main;
    // With neither practice nor review there is nothing to switch between, and the bar gets the
    // class for a single section.
    const bool single = !article.Has(markup::Section::Practice) && !article.Has(markup::Section::Review);
    if (ui::Element* bar = FindElement(kSectionBarName))
        bar->SetClass(kSingleSectionClass, single);
    for (std::size_t index = 0; index < kSectionTabNames.size(); ++index)
        if (ui::Element* tab = FindElement(kSectionTabNames[index])) {
            const auto section = static_cast<markup::Section>(index);
            tab->SetClass(kSelectedClass, section == activeSection);
            tab->SetEnabled(article.Has(section));
        }
}

void ReaderView::CycleTextSize() {
    // After the largest size comes the normal one again. The choice is saved at once, and the
    // layout is told because the text now takes a different height.
    textSize = (textSize + 1) % kTextSizeLevels;
    preferences.SetInt(kTextSizePreference, textSize);
    preferences.Save();
    ApplyTextSize();
    NotifyLayoutChanged();
}

void ReaderView::ApplyTextSize() {
    // Level 0 has no class: the normal size is the absence of the others. The loop therefore
    // starts at 1 and also takes off the class of the previous size.
    for (int level = 1; level < kTextSizeLevels; ++level) {
        if (ui::Element* content = FindElement(kContentName))
            content->SetClass(kTextSizeClasses[level], level == textSize);
        if (ui::Element* button = FindElement(kTextSizeName))
            button->SetClass(kTextSizeClasses[level], level == textSize);
    }
    if (ui::Element* button = FindElement(kTextSizeName))
        button->SetTooltip(Tr(Localization(), kTextSizeTips[textSize]));
}

void ReaderView::ScrollToTop() {
    if (auto* scroll = FindElement<ui::ScrollView>(kScrollName))
        scroll->SetScrollOffset({0, 0});
}

// The narration's bar

bool ReaderView::IsSeekAllowed() const {
    return audioReady && activeSection == markup::Section::Main;
}

void ReaderView::RefreshSeekState() {
    const bool allowed = IsSeekAllowed();
    // A drag can be under way when the clip goes or the section changes; it is let go here, or its
    // next move would still seek.
    if (!allowed && seekPointer >= 0)
        CancelSeekDrag();
    if (ui::Element* sheetElement = FindElement(kSheetName))
        sheetElement->SetClass(kAudioClass, allowed);
    if (ui::Element* track = FindElement(kSeekTrackName))
        track->SetEnabled(allowed);
}

// Governs seeking and the sheet's audio class only; the buttons are set apart from it through
// SetAudioControls.
void ReaderView::SetAudioReady(bool ready) {
    audioReady = ready;
    RefreshSeekState();
    UpdateSheetLayout();
}

// Always ends with the play button showing and pause disabled. A caller whose clip is playing has
// to call ShowPauseButton afterwards.
void ReaderView::SetAudioControls(bool canPlay, bool canJump) {
    if (ui::Element* play = FindElement(kPlayName))
        play->SetEnabled(canPlay);
    if (ui::Element* pause = FindElement(kPauseName))
        pause->SetEnabled(false);
    for (std::string_view name : {kNextCueName, kPreviousCueName})
        if (ui::Element* button = FindElement(name))
            button->SetEnabled(canJump);
    ShowPlayButton();
}

void ReaderView::ShowPlayButton() {
    if (ui::Element* play = FindElement(kPlayName))
        play->SetDisplayed(true);
    if (ui::Element* pause = FindElement(kPauseName))
        pause->SetDisplayed(false);
}

void ReaderView::ShowPauseButton() {
    if (ui::Element* play = FindElement(kPlayName))
        play->SetDisplayed(false);
    if (ui::Element* pause = FindElement(kPauseName)) {
        pause->SetDisplayed(true);
        pause->SetEnabled(true);
    }
}

// Whole seconds, rounded down and never below zero: 65.9 s gives 1:05 and 3725 s gives 1:02:05.
// Hours appear from 3600 s on.
std::string ReaderView::FormatTime(Seconds time) {
    const auto total = static_cast<long long>(std::max(0.0, std::floor(time.count())));
    if (total < 3600)
        return fmt::format("{}:{:02}", total / 60, total % 60);
    return fmt::format("{}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
}

void ReaderView::SetProgress(Seconds elapsed, Seconds remaining, float fraction) {
    // Clamping does not remove a value that is not a number, so that case becomes 0 first; 0.25
    // fills a quarter of the bar.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    if (ui::Element* fill = FindElement(kProgressName))
        fill->SetWidth(ui::Length::Percent(fraction * 100));
    if (auto* label = FindElement<ui::Label>(kElapsedName))
        label->SetText(FormatTime(elapsed));
    if (auto* label = FindElement<ui::Label>(kRemainingName))
        label->SetText(fmt::format("−{}", FormatTime(remaining)));
}

void ReaderView::SetAudioTitle(std::string_view text) {
    if (auto* label = FindElement<ui::Label>(kAudioTitleName))
        label->SetText(std::string(text));
}

// Leaves audioReady as it is, so callers that drop the clip have to clear that separately.
void ReaderView::ResetAudioPanel() {
    SetAudioTitle(Tr(Localization(), "reader.audio.none"_text));
    SetProgress(Seconds(0), Seconds(0), 0);
    for (std::string_view name : {kPlayName, kPauseName, kNextCueName, kPreviousCueName})
        if (ui::Element* button = FindElement(name))
            button->SetEnabled(false);
    ShowPlayButton();
}

void ReaderView::SetLessonAvailable(bool available) {
    if (ui::Element* button = FindElement(kLessonName))
        button->SetEnabled(available);
}

// The structure card

void ReaderView::ShowStructureInfo(std::string_view title, std::string_view text) {
    ui::Element* card = FindElement(kCardName);
    auto* titleLabel = FindElement<ui::Label>(kCardTitleName);
    auto* textLabel = FindElement<ui::Label>(kCardTextName);
    if (!card || !titleLabel || !textLabel)
        return;
    // The card is for landscape and square layouts. In others, or with both texts blank, a card
    // left from an earlier structure is hidden rather than kept.
    if ((!IsLandscape() && !IsSquare()) || (text::IsBlank(title) && text::IsBlank(text))) {
        HideStructureInfo();
        return;
    }
    titleLabel->SetText(std::string(title));
    textLabel->SetText(std::string(text));
    textLabel->SetDisplayed(!text::IsBlank(text));
    card->SetDisplayed(true);
    // Placed at once so that it does not start in its old spot, and again from the schedule, when
    // the layout has had a chance to measure the new texts.
    PlaceCard();
    ScheduleOn(*card, [this] { PlaceCard(); });
}

void ReaderView::HideStructureInfo() {
    if (ui::Element* card = FindElement(kCardName))
        card->SetDisplayed(false);
}

// The layout is read from the classes on the root, so without a document neither this nor IsSquare
// holds.
bool ReaderView::IsLandscape() const {
    return FindDocument() && Root().HasClass(kLandscapeClass);
}

bool ReaderView::IsSquare() const {
    return FindDocument() && Root().HasClass(kSquareClass);
}

Vec2 ReaderView::ScreenSize() const {
    return Vec2(scene.Shared<RenderWorld>().screenSize);
}

// Pictures

std::optional<std::string> ReaderView::NormalizeImagePath(std::string_view path) {
    std::string normal = TextureLoader::NormalizeReference(path);
    if (normal.empty())
        return std::nullopt;
    const bool remote = normal.starts_with("http://") || normal.starts_with("https://") || normal.starts_with("media:");
    if (!remote) {
        // Only a path inside the program's pictures, or the backend's, may be read.
        if (normal.starts_with('/') || normal.starts_with('~') || (normal.size() > 1 && normal[1] == ':'))
            return std::nullopt;
    }
    for (std::string_view step : text::Split(normal, '/'))
        if (text::Trim(step) == "..")
            return std::nullopt;
    return normal;
}

Task<std::shared_ptr<const Image>> ReaderView::LoadPictureAsync(std::string path, CancellationToken token) {
    const std::optional<std::string> normal = NormalizeImagePath(path);
    if (!normal) {
        log.Warning("The picture '{}' lies outside the pictures and is not shown", path);
        co_return nullptr;
    }
    // With a texture loader, local and remote pictures both go through it; without one, only the
    // program's resources are tried.
    if (textures) {
        TexturePointer texture = co_await textures->LoadAsync(*normal, token);
        token.ThrowIfCancelled();
        if (!texture)
            co_return nullptr;
        // The returned pointer aims at the image inside the texture but shares ownership of the
        // whole texture, which therefore lives as long as the picture is shown. No pixels are
        // copied.
        co_return std::shared_ptr<const Image>(texture, &texture->image);
    }
    std::optional<Image> picture = resources.LoadImage(*normal);
    co_return picture ? std::make_shared<const Image>(std::move(*picture)) : nullptr;
}

void ReaderView::OpenImageViewer(std::string path) {
    if (!viewer.IsBound())
        return;
    // Renewing the source cancels a picture still loading, so the latest one asked for is the one
    // that opens.
    viewerLoad = LoadViewerImageAsync(std::move(path), viewerImage.Renew());
}

Task<> ReaderView::LoadViewerImageAsync(std::string path, CancellationToken token) {
    std::shared_ptr<const Image> picture = co_await LoadPictureAsync(path, token);
    // The viewer may have been closed or given another picture during the wait; showing this one
    // now would bring back what the user left.
    if (token.IsCancelled())
        co_return;
    if (!picture) {
        log.Warning("No picture to show at '{}'", path);
        co_return;
    }
    viewer.Show(std::move(picture));
}

void ReaderView::CloseImageViewer() {
    // Cancels a load under way before closing, or its picture would open the viewer again once it
    // arrived.
    viewerImage.Renew();
    viewer.Close();
}

} // namespace soma

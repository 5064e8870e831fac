// The reader's sheet: its height by layout and the height the user left it at (the drag itself is DraggableSheet's),
// the place of the structure card beside it, and the part of the screen it keeps from the model.
#include "engine/io/preferences.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene.h"
#include "engine/ui/document.h"
#include "engine/ui/events.h"
#include "reader/reader/reader_view.h"

#include <cmath>

namespace soma {
namespace {

constexpr float kCardMargin = 24;
constexpr float kUprightCardMargin = 20;
constexpr float kLandscapeCardLimit = 744;

// False for a NaN or infinite size as well as an empty one. The cover calculations divide by the
// root's width or height, so they rely on this check first.
bool HasArea(const Rect& rect) {
    return std::isfinite(rect.width) && std::isfinite(rect.height) && rect.width > 0 && rect.height > 0;
}

std::string Pixels(float value) {
    return fmt::format("{}px", value);
}

// The tolerance is relative: near 594 it is about 0.0006, so a sheet one pixel short of the
// maximum doesn't count as expanded.
bool NearlyEqual(float a, float b) {
    return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b));
}

} // namespace

float ReaderView::DefaultSheetHeight() const {
    return IsSquare() ? kSquareDefaultHeight : kDefaultHeight;
}

float ReaderView::BottomBarAllowance() const {
    return IsSquare() ? 0 : kBottomBarAllowance;
}

// Before the root has a usable laid-out height, the screen's height stands in for it.
float ReaderView::PanelHeight() const {
    if (FindDocument()) {
        const float height = Root().LayoutRect().height;
        if (std::isfinite(height) && height > 0)
            return height;
    }
    return ScreenSize().y;
}

// What is left of the panel after the header and the tab bar, never below the collapsed height. A
// portrait panel 800 high gives 800 - 128 - 78 = 594.
float ReaderView::MaxSheetHeight() const {
    if (!FindDocument())
        return DefaultSheetHeight();
    const float header = IsSquare() ? kSquareHeaderAllowance : kHeaderAllowance;
    return std::max(kMinSheetHeight, PanelHeight() - header - BottomBarAllowance());
}

std::string_view ReaderView::SheetHeightKey() const {
    // The indices must keep the order of kSheetHeightPreferences. Landscape is tested first, so it
    // wins over square.
    return kSheetHeightPreferences[IsLandscape() ? 0 : IsSquare() ? 1 : 2];
}

void ReaderView::SetExpanded(bool value) {
    expanded = value;
    UpdateSheetLayout();
}

// Applies the stored height, or clears the inline styles so that the style sheet decides. With a
// stored height upright, the expanded state follows from that height and replaces what SetExpanded
// was given.
void ReaderView::UpdateSheetLayout() {
    RefreshSeekState();
    if (ui::Element* element = FindElement(kSheetName)) {
        // A wide window's side sheet is the style sheet's alone.
        std::optional<float> height;
        // Only the applied height is clamped, storedHeight stays as it was. A stored 594 shows as
        // 394 in a portrait panel 600 high and returns to 594 when there is room again.
        if (!IsLandscape() && storedHeight)
            height = std::clamp(*storedHeight, kMinSheetHeight, std::max(kMinSheetHeight, MaxSheetHeight()));
        if (height)
            expanded = NearlyEqual(*height, MaxSheetHeight());
        element->SetClass(kExpandedClass, !height && expanded);
        // One pixel of tolerance: heights up to 57 count as collapsed.
        element->SetClass(DraggableSheet::kCollapsedClass, height && *height <= kMinSheetHeight + 1);
        if (height) {
            element->ClearInlineStyle("top");
            element->SetHeight(ui::Length::Px(*height));
        } else {
            element->ClearInlineStyle("height");
            element->ClearInlineStyle("top");
        }
    }
    PlaceCard();
    NotifyLayoutChanged();
}

void ReaderView::OnSheetResized() {
    ui::Element* element = FindElement(kSheetName);
    if (!element)
        return;
    if (sheet.IsDragging()) {
        // During a drag the current height is read from the inline style, "412.5px" giving 412.5.
        // A height in another unit leaves draggedHeight unchanged.
        const std::optional<std::string> inline_ = element->InlineStyle("height");
        if (inline_ && inline_->ends_with("px")) {
            draggedHeight = std::stof(inline_->substr(0, inline_->size() - 2));
            expanded = NearlyEqual(*draggedHeight, MaxSheetHeight());
            element->RemoveClass(kExpandedClass);
        }
    }
    PlaceCard();
    NotifyLayoutChanged();
}

// Does nothing until the drag has ended with a height recorded. Clearing draggedHeight makes a
// repeated call harmless, and storedHeight must be set before UpdateSheetLayout, which reads it.
void ReaderView::StoreDraggedHeight() {
    if (sheet.IsDragging() || !draggedHeight)
        return;
    const float height = std::clamp(*draggedHeight, kMinSheetHeight, std::max(kMinSheetHeight, MaxSheetHeight()));
    draggedHeight.reset();
    storedHeight = height;
    preferences.SetFloat(SheetHeightKey(), height);
    preferences.Save();
    UpdateSheetLayout();
}

// Raised at once and again from an item scheduled on the root, so handlers must bear running twice
// for one change.
void ReaderView::NotifyLayoutChanged() {
    layoutChanged.Raise();
    if (FindDocument())
        ScheduleOn(Root(), [this] { layoutChanged.Raise(); });
}

// What the sheet covers

float ReaderView::GetBottomCover() const {
    if (IsLandscape() || !IsActive())
        return 0;
    const ui::Element& root = Root();
    if (!root.IsDisplayed())
        return 0;
    const Vec2 screen = ScreenSize();
    const Rect rootRect = root.WorldBound();
    const ui::Element* element = FindElement(kSheetName);
    const float toScreen = HasArea(rootRect) ? screen.y / rootRect.height : 1;
    float covered = 0;
    if (element && element->IsDisplayed() && HasArea(element->WorldBound()) && HasArea(rootRect)) {
        const Rect bound = element->WorldBound();
        // Measured from the sheet's top to the bottom of the screen, so the tab bar is already
        // included. With a root 800 high on a 1600 pixel screen, a top at 430 covers 1600 - 860 =
        // 740.
        covered = std::max(0.0f, screen.y - (bound.y - rootRect.y) / rootRect.height * screen.y);
    } else {
        const float height =
            element ? DraggableSheet::LaidOutHeight(*element).value_or(DefaultSheetHeight()) : DefaultSheetHeight();
        // Without usable bounds the cover is estimated from a height in style pixels, so the tab
        // bar is added and the sum scaled to the screen.
        covered = (height + BottomBarAllowance()) * toScreen;
    }
    const float floor = (BottomBarAllowance() + kMinSheetHeight) * toScreen;
    return covered < floor ? floor : std::min(covered, kMaxCoverShare * screen.y);
}

float ReaderView::GetSideCover() const {
    if (!IsLandscape() || !IsActive() || !Root().IsDisplayed())
        return 0;
    const ui::Element* element = FindElement(kSheetName);
    if (!element || !element->IsDisplayed())
        return 0;
    const Vec2 screen = ScreenSize();
    // Leaves the model at least one pixel column on a screen wider than that.
    const float widest = std::max(0.0f, screen.x - 1);
    const Rect rootRect = Root().WorldBound();
    const Rect bound = element->WorldBound();
    if (!HasArea(rootRect) || !HasArea(bound))
        return std::min(widest, kDefaultSideCover);
    // The edge is taken relative to the root and scaled: 720 in a root 1280 wide is 1440 on a 2560
    // pixel screen.
    return std::clamp((bound.x + bound.width - rootRect.x) / rootRect.width * screen.x, 0.0f, widest);
}

// The structure card

float ReaderView::CardWidth(float hostWidth, bool landscape, std::optional<float> sheetEdge) {
    if (!std::isfinite(hostWidth))
        return kCardWidth;
    if (landscape) {
        const float start = sheetEdge ? std::max(kCardMargin, *sheetEdge + kCardMargin)
                                      : std::clamp(hostWidth - kCardWidth, kCardMargin, kLandscapeCardLimit);
        // With the sheet's edge at 720 the card starts at 744, so a host 1080 wide leaves 1080 -
        // 744 - 48 = 288. If nothing is left, the full card width is used rather than a negative
        // one.
        const float width = hostWidth - start - 2 * kCardMargin;
        return width > 0 && width <= kCardWidth ? width : kCardWidth;
    }
    const float width = hostWidth - 2 * kUprightCardMargin;
    return width > 0 ? std::min(width, kCardWidth) : kCardWidth;
}

void ReaderView::PlaceCard() {
    ui::Element* card = FindElement(kCardName);
    if (!card || !FindDocument())
        return;
    const Rect host = Root().WorldBound();
    float width = host.width;
    if (!std::isfinite(width) || width <= 0)
        width = ScreenSize().x;
    const bool landscape = IsLandscape();
    std::optional<float> sheetEdge;
    if (const ui::Element* element = FindElement(kSheetName);
        element && HasArea(element->WorldBound()) && HasArea(host))
        sheetEdge = element->WorldBound().x + element->WorldBound().width - host.x;
    // The card is anchored by its right edge and width, so left and bottom are set to auto to keep
    // other values from stretching or moving it.
    card->SetInlineStyle("left", "auto");
    card->SetInlineStyle("right", Pixels(landscape ? kCardMargin : kUprightCardMargin));
    card->SetInlineStyle("top", Pixels(kCardMargin));
    card->SetInlineStyle("bottom", "auto");
    card->SetWidth(ui::Length::Px(CardWidth(width, landscape, sheetEdge)));
}

} // namespace soma

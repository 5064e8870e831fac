// The viewer view's information sheet: its content and its heights by layout (the drag is DraggableSheet's), the swipe
// that folds the lower panels, the measurement of the window that the panels cover, and the in-viewer search panel.
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "services/localization/content_language.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/structure_record.h"
#include "viewer/screen/viewer_view.h"

#include <cmath>

namespace soma {
namespace {

// Sheet heights in style pixels, by layout.
constexpr DraggableSheet::Heights kLandscapeSheet{118, 336, 560, 0.58f};
// Nearly square, the window has room for more than one line of the description: the sheet opens taller than the
// upright one.
constexpr DraggableSheet::Heights kSquareSheet{78, 216, 420, 0.62f};
// The layout left over when the view is neither landscape nor nearly square; SheetHeights() tests
// in that order.
constexpr DraggableSheet::Heights kPortraitSheet{86, 184, 420, 0.62f};

// Marks the swipe area, the collapsed bar and the sheet while the panels are folded by a swipe.
// This is separate from the sheet's own collapsed state, which sheetSizes holds.
constexpr std::string_view kSwipeCollapsedClass = "collapsed";

// The sums are tested as well as the fields, because two finite floats can add up to infinity: x =
// 3e38 and width = 3e38 are each finite, but their right edge is not.
bool IsFinite(const Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height) &&
           std::isfinite(rect.x + rect.width) && std::isfinite(rect.y + rect.height);
}

} // namespace

// Sheet content and visibility

void ViewerView::UpdateSheetVisibility(std::optional<bool> request) {
    ui::Element* sheet = FindElement(kInfoSheetName);
    if (!sheet)
        return;
    // A request replaces the full-view and guided-mode tests but not the docked layers: a request
    // of true shows the sheet even in full view, yet gives false while layersDocked is set.
    // Whatever the result, a sheet without the content class stays hidden.
    const bool allowed = request ? *request && !layersDocked : !fullViewMode && !guidedMode && !layersDocked;
    sheet->SetDisplayed(sheet->HasClass(kHasContentClass) && allowed);
}

// The flag and the class have to be set before the two updates, since UpdateCalloutVisibility()
// reads the flag and UpdateSheetVisibility() reads the class. Hiding drops the callout's target
// but keeps sheetInfo; ClearSheetContent() is the one that forgets the record too.
void ViewerView::SetSheetContent(bool shown) {
    sheetContentShown = shown;
    if (!shown)
        callout.ClearTarget();
    if (ui::Element* sheet = FindElement(kInfoSheetName))
        sheet->SetClass(kHasContentClass, shown);
    UpdateSheetVisibility();
    UpdateCalloutVisibility();
    RaiseViewportChanged();
}

// ShowStructureInfo() fills the labels without raising the content flag, so after a first
// selection this call is what makes the filled sheet appear.
void ViewerView::ShowInfoSheet() {
    SetSheetContent(true);
}

// Besides hiding the sheet, this forgets what it showed, so a later LocalizeSheet() has nothing to
// write again. sheetTarget keeps its value, but LocalizeSheet() reads it only when sheetInfo is
// set.
void ViewerView::ClearSheetContent() {
    sheetContentShown = false;
    sheetInfo.reset();
    sheetShowsNothing = false;
    callout.ClearTarget();
    if (ui::Element* sheet = FindElement(kInfoSheetName))
        sheet->RemoveClass(kHasContentClass);
    UpdateSheetVisibility();
    callout.SetActive(false);
    RaiseViewportChanged();
}

// Only the landscape layout keeps a sheet open to say that nothing is selected; the others hide
// the content and leave the labels as they were.
void ViewerView::ShowNoStructureInfo() {
    if (!IsLandscape()) {
        SetSheetContent(false);
        return;
    }
    // With the record gone and the flag set, LocalizeSheet() comes back here instead of writing a
    // structure's text.
    sheetInfo.reset();
    sheetShowsNothing = true;
    if (auto* title = FindElement<ui::Label>("sheet-title"))
        title->SetText(Tr(Localization(), "viewer.sheet.nothingTitle"_text));
    if (auto* subtitle = FindElement<ui::Label>("sheet-subtitle"))
        subtitle->SetText("");
    if (auto* body = FindElement<ui::Label>("sheet-body"))
        body->SetText(UsesTouchLayout() ? Tr(Localization(), "viewer.sheet.nothingTouch"_text)
                                        : Tr(Localization(), "viewer.sheet.nothingMouse"_text));
    // Cleared before SetSheetContent(), whose callout update then finds no target and keeps the
    // callout off.
    callout.ClearTarget();
    SetSheetCollapsed(false);
    SetSheetContent(true);
    ResetSheetScroll();
}

// Fills the sheet and the callout from one record. A null record changes nothing, so the earlier
// content stays.
void ViewerView::ShowStructureInfo(const StructureRecord* info, Handle<SceneObject> target) {
    if (!info)
        return;
    // A copy is kept, with its target, so that LocalizeSheet() can write the texts again after a
    // language change without the caller's pointer.
    sheetInfo = *info;
    sheetTarget = target;
    sheetShowsNothing = false;
    const std::string language = ContentLanguageOf(Localization() ? Localization()->CurrentLanguage() : "");
    const std::string name = info->names.In(language);
    const std::string description = info->secondNames.In(language);
    const std::string shortName = StructureCallout::ShortStructureName(info->name);
    if (auto* title = FindElement<ui::Label>("sheet-title"))
        title->SetText(name);
    if (auto* subtitle = FindElement<ui::Label>("sheet-subtitle"))
        subtitle->SetText(shortName);
    if (auto* body = FindElement<ui::Label>("sheet-body"))
        body->SetText(description);
    callout.SetWidth(StructureCallout::WidthFor(IsLandscape() || IsSquare()));
    // The target may be moved from here because sheetTarget already holds its own copy; the
    // parameter must not be used after this line.
    callout.SetContent(name, shortName, StructureCallout::FlattenText(description), std::move(target));
    // While sheetContentShown is still false this leaves the callout off; SetSheetContent(true)
    // runs the same update again once the content counts as shown.
    UpdateCalloutVisibility();
    ResetSheetScroll();
}

void ViewerView::LocalizeSheet() {
    if (!sheetContentShown)
        return;
    if (sheetInfo) {
        // A local copy, because ShowStructureInfo() assigns sheetInfo from the pointer it gets; a
        // pointer into sheetInfo would have the record assigned to itself.
        const StructureRecord info = *sheetInfo;
        ShowStructureInfo(&info, sheetTarget);
    } else if (sheetShowsNothing) {
        // This applies the layout rule again as well: if the view is no longer landscape, the
        // content is hidden rather than translated.
        ShowNoStructureInfo();
    }
}

void ViewerView::UpdateCalloutVisibility() {
    // The callout stands in for the sheet in full view, where UpdateSheetVisibility() without a
    // request hides the sheet. Guided mode shows neither by default.
    if (!sheetContentShown || !fullViewMode || guidedMode) {
        callout.SetActive(false);
        return;
    }
    const bool active = static_cast<bool>(callout.Target());
    callout.SetActive(active);
    if (active && FindDocument())
        callout.PlaceOnScreen(camera, ScreenSize(), GetDocument().System().Scale());
}

void ViewerView::ResetSheetScroll() {
    auto* scroll = FindElement<ui::ScrollView>("sheet-scroll");
    if (!scroll)
        return;
    scroll->SetScrollOffset({0, 0});
    // The offset is set now and once more from a scheduled task, so a change to it in between is
    // overwritten. The handle is tested because the scroll view may be gone when the task runs.
    ScheduleOn(*scroll, [handle = Handle<ui::ScrollView>(scroll)] {
        if (handle)
            handle->SetScrollOffset({0, 0});
    });
}

// The free area

float ViewerView::BottomInset() const {
    // Root() is reached only after FindDocument() has succeeded. Landscape gives 0 here and the
    // other layouts give 0 in SideInset(), so at most one of the two insets is non-zero.
    if (IsLandscape() || fullViewMode || guidedMode || !IsActive() || !enabled || !FindDocument())
        return 0;
    if (Root().Style().display == ui::Display::None)
        return 0;
    if (const ui::Element* container = FindElement(kScreenContainerName);
        container && container->Style().display == ui::Display::None)
        return 0;
    const float height = ScreenSize().y;
    float covered = 0;
    if (const ui::Element* swipe = FindElement(kSwipeAreaName); swipe && swipe->Style().display != ui::Display::None) {
        // From the top of what the panel shows: the hint and the tools above the sheet cover the model as much as
        // the sheet does, so the whole panel counts rather than all but a strip of it.
        float top = std::numeric_limits<float>::infinity();
        // Hidden and empty children are skipped, since a zero rectangle at the top would make the
        // whole window count as covered. If none is left, top stays infinite and the panel's own
        // rectangle is used, then its laid-out height.
        for (const auto& child : swipe->Children())
            if (const Rect bound = child->WorldBound(); child->IsDisplayed() && bound.width > 0 && bound.height > 0)
                top = std::min(top, bound.y);
        const Rect bound = swipe->WorldBound();
        // With a root 400 units high at y = 0, a window 800 pixels high and top = 300, the point
        // lands at 600 and 200 pixels are covered. The fallback point lies at the window's bottom
        // edge, so a root without a size yields 0.
        if (std::isfinite(top))
            covered = std::max(0.0f, height - PanelPointToScreen({bound.x, top}, {0, height}).y);
        else if (bound.width > 0 && bound.height > 0)
            covered = std::max(0.0f, height - PanelPointToScreen({bound.x, bound.y}, {0, height}).y);
        else
            covered = DraggableSheet::LaidOutHeight(*swipe).value_or(0);
    }
    // However tall the panel is, no more than this share of the window is reported as covered.
    return std::min(covered, kBottomInsetCap * height);
}

float ViewerView::TopInset() const {
    if (!IsActive() || !enabled || !FindDocument() || Root().Style().display == ui::Display::None)
        return 0;
    // The lowest edge of the bar and of the tools that float under it in the nearly square layout.
    float bottom = 0;
    // The second entry is null outside the nearly square layout, and a null element is skipped
    // like a hidden or empty one. Bottom edges at 40 and 72 pixels give an inset of 72.
    for (const ui::Element* element :
         {FindElement("desktop-bar"), IsSquare() ? Root().FindFirst({.className = kToolStripClass}) : nullptr})
        if (const Rect bound = element ? element->WorldBound() : Rect{};
            element && element->IsDisplayed() && bound.width > 0 && bound.height > 0)
            bottom = std::max(bottom, PanelPointToScreen({bound.x, bound.Max().y}, {0, 0}).y);
    return bottom;
}

float ViewerView::SideInset() const {
    if (!IsLandscape() || fullViewMode || guidedMode || !IsActive() || !enabled || !FindDocument())
        return 0;
    const float width = ScreenSize().x;
    // One pixel of width is left free. The lower bound of 0 also keeps the limits of the clamp
    // below in order when the window has no width.
    const float limit = std::max(0.0f, width - 1);
    const float fallback = std::min(kSideInsetFallback, limit);
    const ui::Element* area = FindElement(kViewportAreaName);
    if (!area)
        return fallback;
    const Rect a = area->WorldBound();
    const Rect r = Root().WorldBound();
    // Non-finite bounds or an empty root would spoil the division below, so the fallback is used
    // until both rectangles have a usable size.
    if (!IsFinite(a) || !IsFinite(r) || a.width <= 0 || r.width <= 0)
        return fallback;
    // The area's right edge as a share of the root's width, scaled to the window: an area from 0
    // to 300 in a root 1000 wide, with a window of 2000 pixels, gives 600.
    const float edge = width * ((a.x + a.width - r.x) / r.width);
    // The arithmetic can still overflow with finite input, and a NaN would pass through std::clamp
    // unchanged.
    if (!std::isfinite(edge))
        return fallback;
    return std::clamp(edge, 0.0f, limit);
}

Vec2 ViewerView::PanelPointToScreen(Vec2 point, Vec2 fallback) const {
    if (!FindDocument())
        return fallback;
    const Rect bound = Root().WorldBound();
    // Written as a negated "greater than" so that a NaN size takes the fallback too; "<= 0" would
    // let it through.
    if (!(bound.width > 0) || !(bound.height > 0))
        return fallback;
    const glm::vec2 size = ScreenSize();
    return {size.x * (point.x - bound.x) / bound.width, size.y * (point.y - bound.y) / bound.height};
}

// Sheet heights and collapse

DraggableSheet ViewerView::MakeSheet() {
    // The callbacks capture this view, so the sheet must not outlive it. Heights and window size
    // are asked for at each call, which lets a layout change take effect without making a new
    // sheet.
    return DraggableSheet(
        {.sheetName = kInfoSheetName, .handleName = kSheetHandleName, .toggleName = "sheet-toggle"},
        [this] { return SheetHeights(); }, [this] { return ScreenSize().y; }, [this] { RaiseViewportChanged(); },
        [this] { OnSheetDragged(); });
}

float ViewerView::SheetHeightFor(ExpandablePanelState state) const {
    switch (state) {
    case ExpandablePanelState::Collapsed:
        return infoSheet.CollapsedHeight();
    case ExpandablePanelState::Medium:
        // Capped so that Medium is never taller than Full: an expanded height of 336 with a
        // maximum of 300 gives 300 for both.
        return std::min(infoSheet.ExpandedHeight(), infoSheet.MaxHeight());
    case ExpandablePanelState::Full:
        break;
    }
    return infoSheet.MaxHeight();
}

void ViewerView::SetSheetCollapsed(bool collapsed) {
    // Only collapsing an already collapsed sheet is skipped. Opening always sets Medium, so a
    // sheet standing at Full goes back to Medium.
    if (collapsed != IsSheetCollapsed() || !collapsed)
        sheetSizes.SetState(collapsed ? ExpandablePanelState::Collapsed : ExpandablePanelState::Medium);
}

// A drag leaves the sheet at the height it was let go; folded all the way, it takes the collapsed state with its
// parts, and pulled up from there it opens to the size nearest to where it was let go.
void ViewerView::OnSheetDragged() {
    // Two things are compared here: infoSheet.IsCollapsed() tells how the drag left the sheet,
    // IsSheetCollapsed() tells the recorded state. The state is set only when they disagree, so a
    // drag between two open heights is left alone.
    if (infoSheet.IsCollapsed()) {
        if (!IsSheetCollapsed())
            sheetSizes.SetState(ExpandablePanelState::Collapsed);
        return;
    }
    if (!IsSheetCollapsed())
        return;
    const ui::Element* sheet = FindElement(kInfoSheetName);
    const float height = sheet ? DraggableSheet::LaidOutHeight(*sheet).value_or(0) : 0;
    const float medium = SheetHeightFor(ExpandablePanelState::Medium);
    const float full = SheetHeightFor(ExpandablePanelState::Full);
    // With Medium at 216 and Full at 420, letting go at 300 is 84 from one and 120 from the other
    // and gives Medium; 330 gives Full. A tie goes to Medium.
    sheetSizes.SetState(std::abs(height - medium) <= std::abs(height - full) ? ExpandablePanelState::Medium
                                                                             : ExpandablePanelState::Full);
}

DraggableSheet::Heights ViewerView::SheetHeights() const {
    return IsLandscape() ? kLandscapeSheet : IsSquare() ? kSquareSheet : kPortraitSheet;
}

// The swipe over the lower panels

void ViewerView::OnSwipePointerDown(ui::PointerEvent& event) {
    const ui::Element* swipe = FindElement(kSwipeAreaName);
    if (!swipe)
        return;
    const Rect bound = swipe->WorldBound();
    if (!bound.Contains(event.position))
        return;
    // The start stays fixed for the whole gesture; both the drag threshold and the swipe distance
    // are measured from it.
    swipeStartY = event.position.y;
    swipePointerId = event.pointerId;
    swipeTracking = true;
    swipeMoved = false;
    // A press on the bare panel keeps the pointer, so that a swipe up that leaves the thin folded bar is still seen.
    // Controls, the sheet and the layers keep theirs until the swipe has moved.
    const ui::Element* target = event.Target();
    const auto inside = [&](std::string_view name) {
        const ui::Element* element = FindElement(name);
        return element && target && element->Contains(*target);
    };
    if (target && !dynamic_cast<const ui::Button*>(target) && !inside(kInfoSheetName) && !inside(kLayersPanelName))
        GetDocument().System().TakeOverPointer(event.pointerId, *FindElement(kSwipeAreaName));
}

void ViewerView::OnSwipePointerMove(ui::PointerEvent& event) {
    if (!swipeTracking || event.pointerId != swipePointerId)
        return;
    // Positive is downwards, so a positive delta folds the panels and a negative one opens them.
    const float delta = event.position.y - swipeStartY;
    if (!swipeMoved) {
        if (std::abs(delta) < kDragThreshold)
            return;
        // The sheet's own drag keeps the gesture.
        if (infoSheet.IsDragging()) {
            CancelSwipe(event.pointerId);
            return;
        }
        // Past the threshold the swipe area takes the pointer even from a control; until then a
        // short press stays with whatever was pressed.
        swipeMoved = true;
        if (ui::Element* swipe = FindElement(kSwipeAreaName))
            GetDocument().System().TakeOverPointer(event.pointerId, *swipe);
        event.StopPropagation();
    }
    // CancelSwipe() ends the tracking, so one press folds or opens the panels at most once; the
    // opposite move needs a new press.
    if (!panelsCollapsed && delta > kSwipeDistance) {
        CollapsePanels();
        CancelSwipe(event.pointerId);
        event.StopPropagation();
    } else if (panelsCollapsed && delta < -kSwipeDistance) {
        ExpandPanels();
        CancelSwipe(event.pointerId);
        event.StopPropagation();
    }
}

void ViewerView::OnSwipePointerUp(ui::PointerEvent& event) {
    if (event.pointerId != swipePointerId)
        return;
    // Read before CancelSwipe() clears it. The release is stopped only after a real swipe, so a
    // plain tap still gets through.
    const bool moved = swipeMoved;
    CancelSwipe(event.pointerId);
    if (moved)
        event.StopPropagation();
}

void ViewerView::CancelSwipe(int pointerId) {
    swipeTracking = false;
    swipeMoved = false;
    swipePointerId = -1;
    // The capture may belong to another element, such as the sheet during its own drag, so it is
    // released only when the swipe area holds it.
    if (ui::Element* swipe = FindElement(kSwipeAreaName); swipe && swipe->HasPointerCapture(pointerId))
        swipe->ReleasePointer(pointerId);
}

void ViewerView::CollapsePanels() {
    panelsCollapsed = true;
    if (ui::Element* host = FindElement("touch-panel-host"))
        host->SetDisplayed(false);
    // The literal is wrapped in std::string_view because a braced list in a range-for needs
    // elements of a single type.
    for (std::string_view name : {kSwipeAreaName, std::string_view("collapsed-bar"), kInfoSheetName})
        if (ui::Element* element = FindElement(name))
            element->AddClass(kSwipeCollapsedClass);
    // The bar is shown only in the upright or nearly square layout without touch, outside full
    // view and guided mode; elsewhere the panels fold without it.
    if (ui::Element* bar = FindElement("collapsed-bar"))
        bar->SetDisplayed(!UsesTouchLayout() && !IsLandscape() && !fullViewMode && !guidedMode);
    // Raised last, so a listener that asks for the insets measures the panels in their new state.
    RaiseViewportChanged();
}

void ViewerView::ExpandPanels() {
    panelsCollapsed = false;
    if (ui::Element* host = FindElement("touch-panel-host"))
        host->SetDisplayed(true);
    for (std::string_view name : {kSwipeAreaName, std::string_view("collapsed-bar"), kInfoSheetName})
        if (ui::Element* element = FindElement(name))
            element->RemoveClass(kSwipeCollapsedClass);
    if (ui::Element* bar = FindElement("collapsed-bar"))
        bar->SetDisplayed(false);
    RaiseViewportChanged();
}

// In-viewer search

bool ViewerView::IsSearchPanelOpen() const {
    const ui::Element* panel = FindElement(kSearchPanelName);
    if (!panel)
        return false;
    // What the view set last counts at once; before that, what the style sheet says.
    if (const std::optional<std::string> display = panel->InlineStyle("display"))
        return *display != "none";
    return panel->Style().display != ui::Display::None;
}

void ViewerView::OpenSearchPanel() {
    ui::Element* panel = FindElement(kSearchPanelName);
    if (!panel)
        return;
    // The tools menu and the layers panel are closed first, so the search panel does not open on
    // top of them.
    HidePopupNow(FindElement(kToolsMenuName));
    HideLayersPanelNow();
    SetToolsMenuButtonsActive(false);
    if (ui::Element* button = FindElement("viewer-search"))
        button->AddClass(kPressedClass);
    if (ui::Element* layers = FindElement("tool-layers"))
        layers->RemoveClass(kPanelOpenClass);
    panel->SetDisplayed(true);
    panel->AddClass(kOpenClass);
    panel->BringToFront();
    if (ui::Element* list = FindElement(kSearchResultsName)) {
        // The connections of the old rows are dropped before the rows themselves are removed.
        searchRowConnections.Clear();
        list->Clear();
        list->SetDisplayed(false);
    }
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName)) {
        // Set without a change notice, so the placeholder has to be shown again by hand below.
        field->SetValueWithoutNotify("");
        // Focus is asked for from a scheduled task, after this call has displayed the panel, and
        // only if the field still exists.
        ScheduleOn(*field, [handle = Handle<ui::TextField>(field)] {
            if (handle)
                handle->Focus();
        });
    }
    if (ui::Element* placeholder = FindElement("viewer-search-placeholder"))
        placeholder->SetDisplayed(true);
}

// Resets the field, the rows and the placeholder just as opening does, so it may also be called
// when the panel is already closed.
void ViewerView::CloseSearchPanel() {
    if (ui::Element* button = FindElement("viewer-search"))
        button->RemoveClass(kPressedClass);
    if (ui::Element* panel = FindElement(kSearchPanelName)) {
        panel->SetDisplayed(false);
        panel->RemoveClass(kOpenClass);
    }
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName)) {
        field->SetValueWithoutNotify("");
        field->Blur();
    }
    if (ui::Element* list = FindElement(kSearchResultsName)) {
        searchRowConnections.Clear();
        list->Clear();
        list->SetDisplayed(false);
    }
    if (ui::Element* placeholder = FindElement("viewer-search-placeholder"))
        placeholder->SetDisplayed(true);
}

void ViewerView::ShowSearchResults(std::span<const SearchResultRow> rows) {
    ui::Element* list = FindElement(kSearchResultsName);
    if (!list)
        return;
    // Fill() adds connections for the new rows to this same set, so those of the previous results
    // must go first.
    searchRowConnections.Clear();
    const bool any = ViewerSearchPanel::Fill(
        *list, rows,
        [this](const std::string& payload) {
            if (Reporter())
                Reporter()->ReportClick(fmt::format("{}{}", ViewerSearchPanel::kClickPrefix, payload));
            searchResultChosen.Raise(payload);
        },
        searchRowConnections);
    // An empty result hides the list, even though OnSearchValueChanged() may have displayed it
    // while the text was typed.
    list->SetDisplayed(any);
}

void ViewerView::OnSearchValueChanged(const std::string& value) {
    const std::string trimmed(text::Trim(value));
    // The placeholder follows the raw text and the list the trimmed one: two typed spaces hide
    // both.
    if (ui::Element* placeholder = FindElement("viewer-search-placeholder"))
        placeholder->SetDisplayed(value.empty());
    if (ui::Element* list = FindElement(kSearchResultsName))
        list->SetDisplayed(!trimmed.empty());
    // Raised for empty text as well, so listeners learn that the search was cleared.
    searchTextChanged.Raise(trimmed);
}

} // namespace soma

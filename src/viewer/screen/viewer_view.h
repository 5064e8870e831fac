// The viewer screen's view: the 3D body fills the window and this document lies over it with the toolbar, the tools
// menu, the layers panel, the information sheet, the in-viewer search, the guide overlay, the notices and the callout
// beside the selected structure. It keeps only visual state (open pop-ups, collapsed panels, the sheet's height,
// full-view and guided modes), turns every gesture on a control into one plain signal, and asks for a new framing of
// the model whenever the free area of the window may have changed. Every operation the presenter calls is idempotent,
// raises no signal and skips an element the document lacks. Main thread only; the screen's handle owns it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/scene/scene_object.h"
#include "services/localization/locales.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/structure_record.h"
#include "ui/collapse_toggle.h"
#include "ui/confirm_panel.h"
#include "ui/element_box_tween.h"
#include "ui/element_cross_fader.h"
#include "ui/expandable_panel.h"
#include "ui/panel_toggle_group.h"
#include "ui/screen_view.h"
#include "ui/switch_visual.h"
#include "viewer/screen/draggable_sheet.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/structure_callout.h"
#include "viewer/screen/viewer_presenter_layers.h"
#include "viewer/screen/viewer_search_panel.h"

#include <array>

namespace soma {

class Camera;
class ILogService;
class ViewerObject;

class IPlatformProfile;
class Input;
class ThemeService;

namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
struct PointerEvent;
} // namespace ui

// What the guide's stage shows for a step: the point of touch drags across, drags aside, or grows.
enum class GuideMotion { Turn, Move, Zoom };

class ViewerView final : public ScreenView {
public:
    // Names of the document's elements that tests and the presenter's tests rely on.
    static constexpr std::string_view kScreenContainerName = "viewer-screen";
    static constexpr std::string_view kViewportAreaName = "viewport-area";
    static constexpr std::string_view kInfoSheetName = "info-sheet";
    static constexpr std::string_view kSheetHandleName = "sheet-handle";
    static constexpr std::string_view kSwipeAreaName = "swipe-area";
    static constexpr std::string_view kToolsMenuName = "tools-menu";
    static constexpr std::string_view kLayersPanelName = "layers-panel";
    static constexpr std::string_view kSearchPanelName = "viewer-search-panel";
    static constexpr std::string_view kSearchFieldName = "viewer-search-field";
    static constexpr std::string_view kSearchResultsName = "viewer-search-results";
    static constexpr std::string_view kNoticeBoxName = "notice-box";
    static constexpr std::string_view kGuideOverlayName = "guide-overlay";
    static constexpr std::string_view kBusyBoxName = "busy-box";
    static constexpr std::string_view kProgressPanelName = "progress-panel";
    static constexpr std::string_view kViewerTabName = "tab-atlas";
    static constexpr std::string_view kSheetPanelName = "sheet-panel";
    static constexpr std::string_view kToolsColumnName = "tools-column";
    static constexpr std::string_view kResetConfirmName = "reset-confirm-panel";
    static constexpr std::string_view kLayersFoldName = "layers-fold";
    static constexpr std::string_view kGuideTouchName = "guide-touch";
    // The strip of tool buttons, by its class.
    static constexpr std::string_view kToolStripClass = "tool-strip";

    // Style classes that the presenter's tests read.
    static constexpr std::string_view kActiveClass = "active";
    static constexpr std::string_view kDisabledClass = "dimmed";
    static constexpr std::string_view kOnClass = "on";
    static constexpr std::string_view kHiddenRowClass = "hidden-row";
    static constexpr std::string_view kPressedClass = "pressed";
    static constexpr std::string_view kPanelOpenClass = "panel-open";
    static constexpr std::string_view kOpenClass = "open";
    static constexpr std::string_view kCollapsedClass = "collapsed";
    static constexpr std::string_view kHasContentClass = "has-content";
    static constexpr std::string_view kSelectedClass = "selected";

    // Timing of the deferred steps.
    static constexpr Seconds kPopupOpenDelay{0.001};
    static constexpr Seconds kPopupCloseDelay{0.18};
    static constexpr Seconds kMinimumNoticeTime{1.0};
    static constexpr float kSpinnerDegreesPerSecond = 420;
    // The guide's point of touch moves for this long, then rests before it shows the gesture again.
    static constexpr Seconds kGuideMotionTime{1.2};
    static constexpr Seconds kGuideMotionPause{0.5};

    // Swipe geometry, in style pixels.
    static constexpr float kDragThreshold = DraggableSheet::kDragThreshold;
    static constexpr float kSwipeDistance = 30;
    static constexpr float kBottomInsetCap = 0.82f;
    static constexpr float kSideInsetFallback = 620;

    // The theme service and the input are bound in the program; a test of the view alone may leave them out. The
    // profile is bound only where the viewer runs alone; without one the layout is the desktop's.
    ViewerView(ViewContext context, GuidedModeFlag& guidedMode, ThemeService* themeService, const Input* input,
               const IPlatformProfile* platformProfile, ViewerObject* viewer, ILogService* log);
    ~ViewerView() override;

    void Show() override;
    void Hide() override;
    void Destroy() override;

    // Tool and layer-row states
    void SetSelectionToolActive(bool on);
    void SetTapToHideActive(bool on);
    void SetIsolateActive(bool on);
    void SetColourActive(bool on);
    void SetResetToolsEnabled(bool enabled);
    void SetLabelsActive(bool on);
    void SetHideAvailable(bool available);
    void SetIsolateAvailable(bool available);
    // Marks the kind's tool button and its indicator in the menu.
    void SetSpokenKindActive(PartAudioKinds kind, bool on);
    void SetRelatedPartsAvailable(bool available);
    void SetRelatedPartsActive(bool on);
    void SetDetailModelAvailable(bool available);
    // Whether the sheet shows its "In detail" button at all.
    void SetDetailModelOffered(bool offered);
    void SetQuizAvailable(bool available);
    void SetQuizActive(bool on);
    void ClearLayersButtonActive();
    // By layer; a layer the states leave out is unavailable, or off.
    void SetLayerRowsAvailable(const LayerStates& available);
    void SetLayerRowsOn(bool allOn, const LayerStates& on);

    // Guide, progress and notices
    void ShowGuide(std::string_view closeCaption);
    void HideGuide();
    void ShowGuideStep(std::string_view stepLabel, std::string_view title, std::string_view text,
                       GuideMotion motion = GuideMotion::Turn);
    void ShowGuideCompletion(std::string_view title, std::string_view text, std::string_view doneCaption);
    void SetGuideProgress(float fraction);
    void ResetGuideProgress() { SetGuideProgress(0); }
    void ShowContentProgress(bool visible);
    void SetContentProgress(float fraction, std::string_view text);
    void SetProgressTextsVisible(bool visible);
    // A blank text keeps the one shown before.
    void SetBusy(bool busy, std::string_view text = {});
    bool IsBusy() const { return spinnerActive; }
    // Hides itself after the duration, at least kMinimumNoticeTime; a newer notice keeps its own time.
    void ShowNotice(std::string_view text, Seconds duration);
    void HideNotice();
    // Stays until hidden.
    void ShowPersistentNotice(std::string_view text);
    // With its first letter in upper case.
    void SetHintText(std::string_view text);
    // The title beside the back button, with its first letter in upper case; it outlasts a change of language.
    void SetModelTitle(std::string_view text);

    // Pop-ups
    void OpenToolsMenu();
    void OpenToolsMenuNow();
    void CloseToolsMenu();
    void HideToolsMenuNow();
    bool IsToolsMenuOpen() const;
    void OpenLayersPanel();
    void OpenLayersPanelNow();
    void CloseLayersPanel();
    void HideLayersPanelNow();
    bool IsLayersPanelOpen() const;
    // Opens or closes the layers panel without raising layersPanelToggled.
    void SetLayersPanelOpen(bool open, bool animated);
    // Folded to its head by its arrow; it stays so while it closes and opens again.
    bool IsLayersPanelFolded() const { return !layersFold.IsExpanded(); }

    // Information sheet and the free area
    void SetSheetContent(bool shown);
    void ShowInfoSheet();
    void ClearSheetContent();
    // Outside the landscape layout the sheet goes; in landscape it shows what to do.
    void ShowNoStructureInfo();
    // Fills the sheet and the callout; the callout follows the target. Nothing without a record.
    void ShowStructureInfo(const StructureRecord* info, Handle<SceneObject> target);
    bool HasSheetContent() const { return sheetContentShown; }
    // Window pixels that the panels cover at the bottom (outside landscape) and at the left (in landscape), and that
    // the bar and the tools floating under it cover at the top.
    float BottomInset() const;
    float SideInset() const;
    float TopInset() const;

    // Sheet and panels
    // Folded to its title, or opened to its medium size.
    void SetSheetCollapsed(bool collapsed);
    bool IsSheetCollapsed() const { return sheetSizes.State() == ExpandablePanelState::Collapsed; }
    ExpandablePanelState SheetSize() const { return sheetSizes.State(); }
    // The bar's switches of the side panels: the sheet and the tools, each opened and closed alone.
    bool IsSheetPanelOpen() const;
    bool IsToolsColumnOpen() const;
    float CollapsedSheetHeight() const { return infoSheet.CollapsedHeight(); }
    float ExpandedSheetHeight() const { return infoSheet.ExpandedHeight(); }
    float MaxSheetHeight() const { return infoSheet.MaxHeight(); }
    void CollapsePanels();
    void ExpandPanels();
    bool ArePanelsCollapsed() const { return panelsCollapsed; }

    // The question before the model starts afresh: true for yes; false for no, and when the screen is covered or goes
    // while it is asked.
    Task<bool> AskToResetAsync();
    bool IsResetQuestionOpen() const { return resetQuestion.IsOpen(); }

    // In-viewer search
    void OpenSearchPanel();
    void CloseSearchPanel();
    bool IsSearchPanelOpen() const;
    void ShowSearchResults(std::span<const SearchResultRow> rows);

    // Modes and chrome
    void SetFullViewMode(bool on);
    void SetGuidedViewMode(bool on);
    bool IsFullViewMode() const { return fullViewMode; }
    bool IsGuidedViewMode() const { return guidedMode; }
    void UpdateChrome();
    void LogViewState(std::string_view reason) const;
    bool UsesTouchLayout() const;
    // Upper-cases the first letter.
    static std::string Capitalize(std::string_view text);

    // The callout beside the selected structure; null before its first content.
    const StructureCallout& Callout() const { return callout; }

    // Window geometry: a point of the document in window pixels, y downward.
    Vec2 PanelPointToScreen(Vec2 point, Vec2 fallback) const;

    // Signals, one for each gesture. Each click is reported under its element's name first.
    Signal<> backRequested;
    Signal<> quizRequested;
    Signal<> homeTabRequested;
    Signal<> itemListTabRequested;
    Signal<> menuTabRequested;
    Signal<> hideSelectionRequested;
    Signal<> tapToHideToggleRequested;
    Signal<> isolateToggleRequested;
    Signal<> detailModelRequested;
    Signal<> colourToggleRequested;
    Signal<> resetViewRequested;
    Signal<> selectionToolToggleRequested;
    Signal<> labelsToggleRequested;
    Signal<> spokenNamesToggleRequested;
    Signal<> spokenSentencesToggleRequested;
    Signal<> searchPanelRequested;
    Signal<> searchTabRequested;
    // The trimmed query.
    Signal<const std::string&> searchTextChanged;
    // The chosen row's payload.
    Signal<const std::string&> searchResultChosen;
    Signal<> relatedPartsRequested;
    Signal<> resetToolsRequested;
    Signal<> reloadModelRequested;
    Signal<> gestureGuideRequested;
    Signal<> guideCloseRequested;
    Signal<> guideDoneRequested;
    Signal<> minimizeRequested;
    Signal<> fullscreenToggleRequested;
    Signal<> quitRequested;
    // The program is paused or quits: what must survive is saved now.
    Signal<> appSuspending;
    // Whether the layers panel is now open.
    Signal<bool> layersPanelToggled;
    // The all-layers row's new state.
    Signal<bool> allLayersToggled;
    // The layer of the row that was clicked, with the row's new state.
    Signal<ViewerLayer, bool> layerToggled;
    // The free area may have changed: the framing insets are due again.
    Signal<> viewportChanged;
    // The window took another size, after the layout has followed it.
    Signal<> windowResized;

private:
    // Binding and lifecycle
    void BindElements();
    void BindTabButtons();
    void BindLayerRows(Connections& held);
    void RegisterCallbacks();
    void BindSignalButtons(Connections& held);
    void BindChromeButtons(Connections& held);
    void BindSwipe(Connections& held);
    void BindEscape(Connections& held);
    void UnregisterCallbacks();
    void Enable();
    void Disable();
    void OnFrame();
    void RaiseViewportChanged();
    // Runs the step on the element after the delay, unless the token has moved on or the view or the element is gone.
    void ScheduleStep(ui::Element& element, int ViewerView::* token, Seconds delay,
                      std::function<void(ui::Element&)> step);
    void ApplyLayoutClasses();
    void LocalizeTexts();
    // The sheet's structure, or its "nothing selected", in the language now chosen.
    void LocalizeSheet();
    void PlayEntrance();

    // Pop-ups and rows
    void HidePopupNow(ui::Element* popup);
    // Each gives the pop-up of that name, or null when the document has none.
    ui::Element* ShowPopup(std::string_view name, int ViewerView::* token, std::int64_t& openedFrame, bool animated);
    ui::Element* HidePopup(std::string_view name, int ViewerView::* token, bool animated,
                           std::function<void()> hidden = {});
    void BringOverlayToFront(ui::Element& element);
    void SetToolsMenuButtonsActive(bool active);
    void SetLayersDocked(bool docked);
    void OnToolsMenuClicked();
    void OnLayersButtonClicked();
    void OnLayerRowClicked(std::string_view buttonName, ViewerLayer layer);
    void OnAllLayersClicked();
    void UpdateAllLayersIndicator();
    CollapseToggle MakeLayersFold();
    float LayersPanelHeight(bool open);
    void OnLayersFoldSettled(bool open);
    // The folded head's dots and count of the layers that are on.
    void UpdateFoldedLayersSummary();
    // The guide's point of touch, once the stage is laid out, again and again while the step lasts.
    void PlayGuideMotion();
    void StopGuideMotion();
    void CloseOnOutsideTap();
    std::optional<Vec2> TryGetTapPoint() const;
    bool IsPointInElement(const ui::Element* element, Vec2 point) const;

    // Sheet, swipe and the callout
    void UpdateSheetVisibility(std::optional<bool> request = std::nullopt);
    void UpdateCalloutVisibility();
    void ResetSheetScroll();
    DraggableSheet MakeSheet();
    ExpandablePanel MakeSheetSizes();
    DraggableSheet::Heights SheetHeights() const;
    float SheetHeightFor(ExpandablePanelState state) const;
    void OnSheetDragged();
    void BindSidePanels();
    void OnSidePanelToggled(int index, bool open);
    bool IsSidePanelWanted(std::string_view panelName) const;
    // The menu's switches take the theme's colours of a switch.
    void ColourMenuSwitches();
    void OnSwipePointerDown(ui::PointerEvent& event);
    void OnSwipePointerMove(ui::PointerEvent& event);
    void OnSwipePointerUp(ui::PointerEvent& event);
    void CancelSwipe(int pointerId);
    void AnimateSpinner();

    // Search, theme and touch
    void OnSearchValueChanged(const std::string& value);
    void OnThemeButtonClicked(bool dark);
    void MarkThemeButtons(std::optional<Theme> theme = std::nullopt);
    void OnThemeChanged();
    void CloseAllPopups();
    void BindTouchButtons();
    bool IsLandscape() const;
    bool IsSquare() const;
    glm::vec2 ScreenSize() const;

    GuidedModeFlag& guidedModeFlag;
    ThemeService* themeService;
    const Input* input;
    const IPlatformProfile* platformProfile;
    Camera* camera;
    ILogService* log;
    StructureCallout callout;
    DraggableSheet infoSheet = MakeSheet();
    ExpandablePanel sheetSizes = MakeSheetSizes();
    PanelToggleGroup sidePanels;
    CollapseToggle layersFold = MakeLayersFold();
    // The layout's height of the open layers panel, taken as it folds.
    std::optional<float> layersOpenHeight;
    // The icons of full view, to enter it and to leave it.
    ElementCrossFader fullViewIcons;
    std::optional<bool> fullViewIconShown;
    ElementBoxTween guideTouch{kGuideMotionTime};
    GuideMotion guideMotion = GuideMotion::Turn;
    ui::ScheduledItem guideMotionStep;
    ConfirmPanel resetQuestion;
    // The menu's switches of the side panels, in the order of the panels.
    std::vector<SwitchVisual> menuSwitches;
    Connection sidePanelFollowing;
    // What the user chose with the bar's switches, which outlasts full view and the guide.
    bool sheetPanelWanted = true;
    bool toolsColumnWanted = true;
    std::optional<std::string> modelTitle;

    Connections enabledConnections;
    Connections callbackConnections;
    Connections tabConnections;
    Connections touchConnections;
    Connections searchRowConnections;
    Connection frameConnection;
    Connection languageFollowing;
    bool enabled = false;

    bool panelsCollapsed = false;
    bool spinnerActive = false;
    bool fullViewMode = false;
    bool guidedMode = false;
    bool sheetContentShown = false;
    // What the sheet shows, so that a change of language tells it again.
    std::optional<StructureRecord> sheetInfo;
    Handle<SceneObject> sheetTarget;
    bool sheetShowsNothing = false;
    bool layersDocked = false;
    float swipeStartY = 0;
    int swipePointerId = -1;
    bool swipeTracking = false;
    bool swipeMoved = false;
    int screenAnimationToken = 0;
    glm::vec2 framedScreenSize{0};
    int toolsMenuToken = 0;
    int layersPanelToken = 0;
    int noticeToken = 0;
    std::int64_t toolsMenuOpenedFrame = -1;
    std::int64_t layersPanelOpenedFrame = -1;
};

} // namespace soma

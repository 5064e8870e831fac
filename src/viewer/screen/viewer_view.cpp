/*
 * Runs the chrome of the viewer screen: it finds the document's elements by name, turns clicks
 * into signals and shows or hides elements to suit the mode. Enable and Disable make and drop the
 * callbacks, while Show binds the elements again and Hide closes what was open. Visibility rests
 * on flags such as fullViewMode, guidedMode, sheetPanelWanted and toolsColumnWanted; after
 * changing one, call UpdateChrome, which applies them and raises viewportChanged. Delayed
 * animation steps go through ScheduleStep, where a counter decides whether a step still counts.
 * Every late update checks the window size and places the callout.
 */
#include "viewer/screen/viewer_view.h"

#include "engine/core/main_loop.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/label.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "services/log/log_service.h"
#include "ui/layout_rules.h"
#include "ui/screen_router.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"
#include "viewer/viewer_object.h"

namespace soma {
namespace {

constexpr std::string_view kRootClass = "viewer-root";
constexpr std::string_view kLandscapeShapeClass = "landscape";
constexpr std::string_view kPortraitShapeClass = "portrait";
constexpr std::string_view kSquareShapeClass = "square";
constexpr std::string_view kEnteringClass = "entering";
// On the root for the style sheet, which reduces the chrome further in these modes.
constexpr std::string_view kFullViewRootClass = "full-view-mode";
constexpr std::string_view kGuidedRootClass = "guided-mode";
constexpr std::string_view kShownClass = "shown";
// The element that stands free at the window's edge in the nearly square layout.
constexpr std::string_view kSquareFloatClass = ViewerView::kToolStripClass;

// The buttons whose click only raises a signal, reported under their own name.
struct SignalButton {
    std::string_view name;
    Signal<> ViewerView::* signal;
};

// Two controls may share a signal, as tool-colour and menu-colour do, so a listener cannot tell
// from the signal which of them was clicked.
constexpr std::array kSignalButtons{
    SignalButton{"tool-tap-hide", &ViewerView::tapToHideToggleRequested},
    SignalButton{"tool-isolate", &ViewerView::isolateToggleRequested},
    SignalButton{"sheet-detail", &ViewerView::detailModelRequested},
    SignalButton{"tool-colour", &ViewerView::colourToggleRequested},
    SignalButton{"menu-colour", &ViewerView::colourToggleRequested},
    SignalButton{"tool-reset-view", &ViewerView::resetViewRequested},
    SignalButton{"tool-select", &ViewerView::selectionToolToggleRequested},
    SignalButton{"menu-labels", &ViewerView::labelsToggleRequested},
    SignalButton{"tool-names-audio", &ViewerView::spokenNamesToggleRequested},
    SignalButton{"menu-names-audio", &ViewerView::spokenNamesToggleRequested},
    SignalButton{"tool-sentences-audio", &ViewerView::spokenSentencesToggleRequested},
    SignalButton{"menu-sentences-audio", &ViewerView::spokenSentencesToggleRequested},
    SignalButton{"sheet-related", &ViewerView::relatedPartsRequested},
    SignalButton{"viewer-guide", &ViewerView::gestureGuideRequested},
    SignalButton{"guide-close", &ViewerView::guideCloseRequested},
    SignalButton{"guide-done", &ViewerView::guideDoneRequested},
    SignalButton{"window-minimize", &ViewerView::minimizeRequested},
    SignalButton{"window-fullscreen", &ViewerView::fullscreenToggleRequested},
    SignalButton{"window-quit", &ViewerView::quitRequested},
};

// Several buttons, one handler, reported under one name.
struct SharedButton {
    std::array<std::string_view, 3> names;
    std::string_view reportedName;
    Signal<> ViewerView::* signal;
};

constexpr std::array kSharedButtons{
    SharedButton{{"sheet-quiz", "tool-quiz", ""}, "sheet-quiz", &ViewerView::quizRequested},
    SharedButton{{"sheet-hide", "tool-hide", ""}, "tool-hide", &ViewerView::hideSelectionRequested},
    SharedButton{{"tool-undo", "", ""}, "tool-undo", &ViewerView::resetToolsRequested},
};

// The tabs of the shared bar that the viewer answers itself.
struct TabButton {
    std::string_view name;
    Signal<> ViewerView::* signal;
};

constexpr std::array kTabButtons{
    TabButton{"tab-home", &ViewerView::homeTabRequested},
    TabButton{"tab-library", &ViewerView::itemListTabRequested},
    TabButton{"tab-search", &ViewerView::searchTabRequested},
    TabButton{"tab-profile", &ViewerView::menuTabRequested},
};

// The labels that LocalizeTexts gives their control's text, by the control.
struct ControlText {
    std::string_view control;
    TextKey key;
    bool capitalize = false;
};

constexpr std::array kControlTexts{
    ControlText{"menu-guide", "viewer.menu.guide"_text, true},
    ControlText{"menu-reload", "viewer.menu.reload"_text},
    ControlText{"menu-colour", "viewer.menu.colour"_text},
    ControlText{"menu-labels", "viewer.menu.labels"_text},
    ControlText{"menu-names-audio", "viewer.menu.namesAudio"_text},
    ControlText{"menu-sentences-audio", "viewer.menu.sentencesAudio"_text},
    ControlText{"layer-all", "viewer.layers.all"_text},
};

// The side panels that the bar's switches open and close, in the order of the panels' names, which is the order in
// which the toggle group pairs them with the buttons. Upright, where the bar has no room for them, the menu's rows
// stand in for the switches.
struct SidePanel {
    std::string_view panelName;
    std::string_view buttonName;
    std::string_view menuRowName;
    std::string_view menuIndicatorName;
};

// Index 0 is the sheet and index 1 the tools column. The same index is used for the toggle group,
// for menuSwitches and in OnSidePanelToggled, so a reordering has to keep all of them in step.
constexpr std::array kSidePanels{
    SidePanel{ViewerView::kSheetPanelName, "panel-sheet", "menu-panel-sheet", "menu-panel-sheet-indicator"},
    SidePanel{ViewerView::kToolsColumnName, "panel-tools", "menu-panel-tools", "menu-panel-tools-indicator"},
};

// Some helpers take the logger by reference and cannot be given a null one. The fallback is a
// function-local static, so the reference stays valid after this call returns.
ILogService& LogOrConsole(ILogService* log) {
    static ConsoleLogger console;
    return log ? *log : console;
}

// Gives the inline value and the resolved one, such as "-/none" when nothing is set inline but the
// element is hidden by its style. A resolved value other than None is written as "flex".
std::string DescribeDisplay(const ui::Element* element) {
    if (!element)
        return "missing";
    const std::string inlineDisplay = element->InlineStyle("display").value_or("-");
    return fmt::format("{}/{}", inlineDisplay, element->Style().display == ui::Display::None ? "none" : "flex");
}

} // namespace

ViewerView::ViewerView(ViewContext context, GuidedModeFlag& guidedMode, ThemeService* themeService, const Input* input,
                       const IPlatformProfile* platformProfile, ViewerObject* viewer, ILogService* log)
    : ScreenView(std::move(context)),
      guidedModeFlag(guidedMode),
      themeService(themeService),
      input(input),
      platformProfile(platformProfile),
      camera(viewer ? &viewer->GetCamera() : nullptr),
      log(log),
      sidePanels(LogOrConsole(log), Reporter()) {
    // This connection is kept apart from enabledConnections, so Disable does not drop it. It is
    // made before Enable, whose BindSidePanels sets the panels' first state.
    sidePanelFollowing = sidePanels.toggled.Connect([this](int index, bool open) { OnSidePanelToggled(index, open); });
    BindElements();
    callout.Attach(GetDocument().Root().ContentContainer());
    Enable();
}

ViewerView::~ViewerView() {
    // Virtual calls in a destructor do not reach a derived class; the qualified name makes that
    // plain. If the owner has called Destroy already, Disable returns at once because enabled is
    // false.
    ViewerView::Destroy();
}

void ViewerView::Destroy() {
    // The question gets its "no" first, while the document still stands; the base class's teardown
    // comes last.
    resetQuestion.Answer(false);
    Disable();
    // Disable leaves the tab and search row connections alone, so they are dropped here. The tab
    // handlers capture this and must not outlive the view.
    tabConnections.Clear();
    touchConnections.Clear();
    searchRowConnections.Clear();
    ScreenView::Destroy();
}

// Lifecycle

void ViewerView::Enable() {
    // A second call while enabled does nothing, so the connections below are not doubled. Without
    // a document the view stays disabled and Enable can be tried again later.
    if (enabled || !FindDocument())
        return;
    enabled = true;
    BindElements();
    if (themeService)
        themeService->ApplyThemeClasses(Root());
    RegisterCallbacks();
    LocalizeTexts();
    MarkThemeButtons();
    if (themeService)
        enabledConnections += themeService->themeChanged.Connect([this] { OnThemeChanged(); });
    enabledConnections += guidedModeFlag.changed.Connect([this](bool value) { SetGuidedViewMode(value); });
    if (MainLoop* loop = MainLoop::Find()) {
        frameConnection = loop->On(FramePhase::LateUpdate, [this] { OnFrame(); });
        // Pausing and quitting raise the same signal, so an application that is paused and then
        // quits raises appSuspending twice. Listeners have to cope with a repeat.
        enabledConnections += loop->pauseChanged.Connect([this](bool paused) {
            if (paused)
                appSuspending.Raise();
        });
        enabledConnections += loop->quitting.Connect([this] { appSuspending.Raise(); });
    }
    // The flag is read again because it may have changed while the view was disabled and not
    // listening. Setting the member directly skips the closing of pop-ups in SetGuidedViewMode,
    // which BindElements has taken care of above.
    guidedMode = guidedModeFlag.IsGuided();
    UpdateChrome();
}

void ViewerView::Disable() {
    if (!enabled)
        return;
    enabled = false;
    enabledConnections.Clear();
    frameConnection = {};
    languageFollowing = {};
    UnregisterCallbacks();
    callout.SetActive(false);
}

void ViewerView::Show() {
    guidedMode = guidedModeFlag.IsGuided();
    ScreenView::Show();
    // The base puts the document's own texts into the language, now and on every change; the view's own come after.
    LocalizeTexts();
    // Assigning the connection replaces the one from an earlier Show, so repeated shows do not
    // pile up language handlers.
    if (Localization())
        languageFollowing = Localization()->languageChanged.Connect([this] { LocalizeTexts(); });
    BindElements();
    // Hide switches the screen container off, so it has to be switched on again here before the
    // entrance is played.
    for (ui::Element* element : {&Root(), FindElement(kScreenContainerName)})
        if (element)
            element->SetDisplayed(true);
    UpdateChrome();
    LogViewState("shown");
    PlayEntrance();
    if (Reporter())
        Reporter()->SetTimer(UsageTimer::Viewer, true);
}

void ViewerView::Hide() {
    // A question left open on a covered screen would be answered for a screen the user no longer sees.
    if (resetQuestion.IsPending())
        resetQuestion.Answer(false);
    // Full view ends with the visit, so the next Show starts with the normal chrome. The two side
    // panel flags are left as they are and the user's choice carries over.
    fullViewMode = false;
    UpdateChrome();
    HidePopupNow(FindElement(kToolsMenuName));
    HideLayersPanelNow();
    SetToolsMenuButtonsActive(false);
    if (ui::Element* layers = FindElement("tool-layers"))
        layers->RemoveClass(kPanelOpenClass);
    if (Reporter())
        Reporter()->SetTimer(UsageTimer::Viewer, false);
    if (ui::Element* container = FindElement(kScreenContainerName))
        container->SetDisplayed(false);
    ScreenView::Hide();
}

void ViewerView::PlayEntrance() {
    ui::Element* container = FindElement(kScreenContainerName);
    if (!container)
        return;
    // The counter goes up before the new step is scheduled, so a step left from an earlier
    // entrance finds another value and does nothing. Two quick shows therefore end with one class
    // swap, that of the later show.
    ++screenAnimationToken;
    container->RemoveClass(kShownClass);
    container->AddClass(kEnteringClass);
    ScheduleStep(*container, &ViewerView::screenAnimationToken, kPopupOpenDelay, [](ui::Element& element) {
        element.RemoveClass(kEnteringClass);
        element.AddClass(kShownClass);
    });
}

void ViewerView::OnFrame() {
    // The first size is the one the screen was built for; each later one is a resize.
    const glm::vec2 size = ScreenSize();
    if (size != framedScreenSize && size.x > 0 && size.y > 0) {
        // While framedScreenSize is zero, a first size of 1280 by 720 is just stored; a change to
        // 1920 by 1080 then finds the old size non-zero and raises the signals. A size with a zero
        // side is ignored and not stored, so coming back from it to the same size raises nothing.
        if (std::exchange(framedScreenSize, size) != glm::vec2(0) && FindDocument()) {
            RaiseViewportChanged();
            // windowResized comes later than the first viewportChanged, through the scheduler, so
            // its listeners run after the current frame callback has done its work.
            ScheduleOn(Root(), [this] { windowResized.Raise(); });
        }
    }
    CloseOnOutsideTap();
    // The place is worked out anew every frame, since camera and window may both have moved. The
    // size is in pixels, which is why the interface scale goes along with it.
    callout.PlaceOnScreen(camera, ScreenSize(), GetDocument().System().Scale());
    AnimateSpinner();
}

// Binding

void ViewerView::BindElements() {
    // The constructor, Enable and Show all run this, so it has to bear repetition: it sets
    // classes, picking and visibility, and the tab handlers it connects are cleared first. It also
    // closes the tools menu and the layers panel, so neither stays open across a new Show.
    if (!FindDocument())
        return;
    ui::Element& root = Root();
    root.AddClass(kRootClass);
    ApplyLayoutClasses();
    // The root and the large containers let the pointer through to what lies behind them;
    // otherwise they would take presses meant for the model. Elements that must react are set to
    // Position below.
    root.SetPicking(ui::PickingMode::Ignore);
    for (std::string_view name : {kScreenContainerName, kViewportAreaName, std::string_view("desktop-bar"),
                                  std::string_view("pick-through"), kGuideOverlayName})
        if (ui::Element* element = FindElement(name))
            element->SetPicking(ui::PickingMode::Ignore);
    if (ui::Element* search = FindElement(kSearchPanelName))
        search->SetPicking(ui::PickingMode::Position);
    for (std::string_view name : {"guide-close", "guide-done"})
        if (ui::Element* element = FindElement(name))
            element->SetPicking(ui::PickingMode::Position);
    HidePopupNow(FindElement(kToolsMenuName));
    HideLayersPanelNow();
    SetToolsMenuButtonsActive(false);
    BindTabButtons();
    if (ui::Element* windowBar = FindElement("window-bar")) {
        windowBar->SetPicking(ui::PickingMode::Position);
        for (std::string_view name : {"window-minimize", "window-fullscreen", "window-quit"})
            if (ui::Element* button = FindElement(name)) {
                button->SetEnabled(true);
                button->SetPicking(ui::PickingMode::Position);
            }
    }
    UpdateChrome();
    LogViewState("bound");
}

void ViewerView::BindTabButtons() {
    // Binding runs again on every show; the tabs keep one handler each.
    tabConnections.Clear();
    for (const TabButton& tab : kTabButtons)
        if (ui::Element* button = FindElement(tab.name))
            tabConnections += button->OnClick([this, signal = tab.signal] { (this->*signal).Raise(); });
    TabBar::MarkActiveTab(Root(), kViewerTabName);
}

void ViewerView::RegisterCallbacks() {
    // Earlier callbacks go first, so that a repeated registration does not make one click run its
    // handler twice. Everything bound through held ends up in callbackConnections and is dropped
    // together.
    UnregisterCallbacks();
    Connections& held = callbackConnections;
    BindSignalButtons(held);
    BindChromeButtons(held);
    BindLayerRows(held);
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName))
        held += field->On<ui::ChangeEvent<std::string>>(
            [this](ui::ChangeEvent<std::string>& change) { OnSearchValueChanged(change.newValue); });
    infoSheet.Bind(Root(), held);
    sheetSizes.Bind(Root(),
                    {.panel = kInfoSheetName,
                     .firstPart = "sheet-actions",
                     .secondPart = "sheet-body",
                     .fullOnlyText = "sheet-subtitle",
                     .switchButton = "sheet-size",
                     .collapseButton = "sheet-toggle",
                     .scrollArea = "sheet-scroll",
                     .arrow = "sheet-toggle"},
                    held);
    layersFold.Bind(Root(),
                    {.panel = kLayersPanelName,
                     .toggleButton = kLayersFoldName,
                     .arrow = kLayersFoldName,
                     .firstCompanion = "layers-fold-dots",
                     .secondCompanion = "layers-fold-count"},
                    held);
    UpdateFoldedLayersSummary();
    fullViewIcons.Attach(FindElement("full-view-enter"), FindElement("full-view-leave"));
    // After binding, the icon is put in place without a fade, and fullViewIconShown records it.
    // UpdateChrome compares against that record, so a fade starts there when the mode really
    // changes.
    fullViewMode ? fullViewIcons.ShowSecondNow() : fullViewIcons.ShowFirstNow();
    fullViewIconShown = fullViewMode;
    resetQuestion.Bind(Root(),
                       {.panelName = kResetConfirmName, .yesName = "reset-confirm-yes", .noName = "reset-confirm-no"},
                       Reporter(), log);
    // This adds the menu rows' clicks to callbackConnections itself, without being passed held, so
    // it must run after the clearing at the top.
    BindSidePanels();
    BindSwipe(held);
    BindEscape(held);
    BindTouchButtons();
}

// The buttons that only raise their signal, alone or several under one reported name.
void ViewerView::BindSignalButtons(Connections& held) {
    for (const SignalButton& button : kSignalButtons)
        held += BindClick(button.name, [this, signal = button.signal] { (this->*signal).Raise(); });
    for (const SharedButton& shared : kSharedButtons)
        for (std::string_view name : shared.names)
            if (ui::Element* button = name.empty() ? nullptr : FindElement(name))
                held += button->OnClick([this, shared] {
                    if (Reporter())
                        Reporter()->ReportClick(shared.reportedName);
                    (this->*shared.signal).Raise();
                });
}

// The buttons whose click changes the view's own state first.
void ViewerView::BindChromeButtons(Connections& held) {
    // One press undoes one step: full view first, then the search, and backRequested is raised
    // when neither is on. Escape differs in that it does not raise backRequested.
    held += BindClick("viewer-back", [this] {
        if (fullViewMode) {
            fullViewMode = false;
            UpdateChrome();
        } else if (IsSearchPanelOpen()) {
            CloseSearchPanel();
        } else {
            backRequested.Raise();
        }
    });
    // Closing is done by the view itself, while opening is just asked for, so the panel does not
    // open from here unless a listener of searchPanelRequested acts.
    held += BindClick("viewer-search", [this] {
        if (IsSearchPanelOpen())
            CloseSearchPanel();
        else
            searchPanelRequested.Raise();
    });
    held += BindClick("menu-reload", [this] {
        HideToolsMenuNow();
        reloadModelRequested.Raise();
    });
    held += BindClick("menu-guide", [this] {
        CloseToolsMenu();
        gestureGuideRequested.Raise();
    });
    held += BindClick("tools-menu-button", [this] { OnToolsMenuClicked(); });
    held += BindClick("full-view", [this] { SetFullViewMode(!fullViewMode); });
    held += BindClick("tool-layers", [this] { OnLayersButtonClicked(); });
    held += BindClick("theme-light", [this] { OnThemeButtonClicked(false); });
    held += BindClick("theme-dark", [this] { OnThemeButtonClicked(true); });
    held += BindClick("layer-all", [this] { OnAllLayersClicked(); });
}

// A swipe on the bottom panels folds them away.
void ViewerView::BindSwipe(Connections& held) {
    if (ui::Element* swipe = FindElement(kSwipeAreaName)) {
        // In the trickle-down phase the swipe area gets the pointer events before its children do,
        // so a drag that begins on a button inside the area is still followed.
        held += swipe->On<ui::PointerDownEvent>([this](ui::PointerDownEvent& event) { OnSwipePointerDown(event); },
                                                ui::Phase::TrickleDown);
        held += swipe->On<ui::PointerMoveEvent>([this](ui::PointerMoveEvent& event) { OnSwipePointerMove(event); },
                                                ui::Phase::TrickleDown);
        held += swipe->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) { OnSwipePointerUp(event); },
                                              ui::Phase::TrickleDown);
    }
}

void ViewerView::BindEscape(Connections& held) {
    // Escape undoes the last step into the chrome: the search, a pop-up, then full view. It never leaves the screen.
    held += Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
        if (event.key != Key::Escape)
            return;
        // The reset question comes before everything else, as it waits for an answer. One key
        // press takes one branch, so several open things need several presses.
        if (resetQuestion.IsOpen()) {
            resetQuestion.Answer(false);
        } else if (IsSearchPanelOpen()) {
            CloseSearchPanel();
        } else if (IsToolsMenuOpen()) {
            CloseToolsMenu();
        } else if (IsLayersPanelOpen()) {
            CloseLayersPanel();
            if (ui::Element* layers = FindElement("tool-layers"))
                layers->RemoveClass(kPanelOpenClass);
            layersPanelToggled.Raise(false);
        } else if (fullViewMode) {
            SetFullViewMode(false);
        } else {
            // Nothing was open, so the event is not stopped and can still reach other handlers of
            // Escape.
            return;
        }
        event.StopPropagation();
    });
}

void ViewerView::UnregisterCallbacks() {
    // The tab handlers are held in tabConnections and are not dropped here; BindTabButtons
    // replaces them and Destroy clears them.
    callbackConnections.Clear();
    touchConnections.Clear();
}

void ViewerView::RaiseViewportChanged() {
    // UpdateChrome ends here even when no flag has changed, so listeners may hear viewportChanged
    // twice per call with the same layout. They should be cheap and give the same result when
    // repeated.
    viewportChanged.Raise();
    if (!FindDocument())
        return;
    // Once more after the layout has taken the change in.
    ScheduleOn(Root(), [this] { viewportChanged.Raise(); });
}

void ViewerView::ScheduleStep(ui::Element& element, int ViewerView::* token, Seconds delay,
                              std::function<void(ui::Element&)> step) {
    // The counter's value is stored when the step is scheduled and compared when it is due. If it
    // was 3 then and CloseAllPopups has since raised it to 4, the step does nothing. Callers must
    // raise the counter before scheduling, or older steps would still match. The handle covers the
    // case that the element has gone in the meantime.
    ScheduleOn(
        element,
        [this, handle = Handle<ui::Element>(&element), token, expected = this->*token, step = std::move(step)] {
            if (handle && this->*token == expected)
                step(*handle);
        },
        delay);
}

// Layout

glm::vec2 ViewerView::ScreenSize() const {
    if (!FindDocument())
        return {};
    // These are window pixels, not interface units. Without a document the size is zero, which
    // OnFrame ignores.
    return glm::vec2(GetDocument().System().Window().PixelSize());
}

bool ViewerView::IsLandscape() const {
    const glm::vec2 size = ScreenSize();
    return layout_rules::IsLandscape(static_cast<int>(size.x), static_cast<int>(size.y));
}

bool ViewerView::IsSquare() const {
    const glm::vec2 size = ScreenSize();
    return layout_rules::IsSquare(static_cast<int>(size.x), static_cast<int>(size.y));
}

void ViewerView::ApplyLayoutClasses() {
    const bool landscape = IsLandscape();
    const bool square = IsSquare();
    Root().SetClass(kLandscapeShapeClass, landscape);
    Root().SetClass(kPortraitShapeClass, !landscape);
    // The square class comes on top of the other two and does not replace them: a nearly square
    // window carries "square" together with either "landscape" or "portrait", so style rules for
    // it have to win over both.
    Root().SetClass(kSquareShapeClass, square);
    ScreenRouter::LiftSquareContent(Root(), square, kSquareFloatClass);
}

// Texts

void ViewerView::LocalizeTexts() {
    if (!Localization() || !FindDocument())
        return;
    LocalizeView();
    if (auto* placeholder = FindElement<ui::Label>("viewer-search-placeholder"))
        placeholder->SetText(Tr(Localization(), "viewer.search.placeholder"_text));
    for (const ControlText& control : kControlTexts) {
        ui::Element* button = FindElement(control.control);
        ui::Label* label = nullptr;
        // The first inner label with the class "menu-label" is taken. The control itself is
        // skipped, because a search by type could also return the control if it is a label.
        if (button)
            for (ui::Label* found : button->FindAll<ui::Label>())
                if (found != button && found->HasClass("menu-label")) {
                    label = found;
                    break;
                }
        // Without a break, this fallback ends on the last inner label with the class
        // "layer-label". A missing control gives an empty list, so the loop does nothing and the
        // entry is skipped below.
        if (!label)
            for (ui::Label* found : button ? button->FindAll<ui::Label>() : std::vector<ui::Label*>{})
                if (found != button && found->HasClass("layer-label"))
                    label = found;
        if (!label)
            continue;
        const std::string text = Tr(Localization(), control.key);
        label->SetText(control.capitalize ? Capitalize(text) : text);
    }
    // The title is kept in modelTitle so that it can be set again after a language change; until
    // there is one, nothing is set.
    if (modelTitle)
        SetModelTitle(*modelTitle);
    LocalizeSheet();
}

std::string ViewerView::Capitalize(std::string_view text) {
    // Blank text has no letter to raise. An empty string must also not get further, since substr
    // from position 1 would throw on it.
    if (text::IsBlank(text))
        return std::string(text);
    // The first character, however many bytes it takes.
    std::size_t length = 1;
    // UTF-8 continuation bytes have 10 as their top two bits. For "élan" the second byte is 0xA9,
    // and 0xA9 & 0xC0 is 0x80, so length becomes 2; the "l" is 0x6C, which gives 0x40 and ends the
    // loop. Cutting after one byte would split the character.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text::ToUpper(text.substr(0, length)) + std::string(text.substr(length));
}

// Theme

void ViewerView::OnThemeButtonClicked(bool dark) {
    const Theme theme = dark ? Theme::Dark : Theme::Light;
    // The buttons are marked from the clicked theme before the service hears of it, so they
    // respond at once and also when there is no theme service.
    MarkThemeButtons(theme);
    if (themeService)
        themeService->SetTheme(theme);
}

// The argument wins, then the service's current theme, then Light. Whatever is not Dark after
// normalizing counts as light, so of the two buttons exactly one is selected.
void ViewerView::MarkThemeButtons(std::optional<Theme> theme) {
    const Theme shown = NormalizeModeSetting(
        theme.value_or(themeService ? themeService->Current().value_or(Theme::Light) : Theme::Light));
    if (ui::Element* light = FindElement("theme-light"))
        light->SetClass(kSelectedClass, shown != Theme::Dark);
    if (ui::Element* dark = FindElement("theme-dark"))
        dark->SetClass(kSelectedClass, shown == Theme::Dark);
}

void ViewerView::OnThemeChanged() {
    if (themeService)
        themeService->ApplyThemeClasses(Root());
    MarkThemeButtons();
    // The switch colours are read from custom properties that depend on the theme classes just
    // applied, so reading them waits for a later step, when the styles have been resolved.
    ScheduleOn(Root(), [this] { ColourMenuSwitches(); });
}

// Modes and chrome

void ViewerView::SetFullViewMode(bool on) {
    if (on != fullViewMode) {
        fullViewMode = on;
        if (on) {
            // Told once: a tap outside the layers may have closed them in this very frame.
            const bool layersOpen = IsLayersPanelOpen();
            CloseAllPopups();
            if (layersOpen)
                layersPanelToggled.Raise(false);
            // Full view gives the model the whole window, as the rectangle is in fractions of it.
            // Leaving full view sets no rectangle here; the viewportChanged raised by UpdateChrome
            // announces the change.
            if (camera)
                camera->SetViewportRect({0, 0, 1, 1});
        }
    }
    UpdateChrome();
}

void ViewerView::SetGuidedViewMode(bool on) {
    if (on != guidedMode) {
        guidedMode = on;
        if (on) {
            // Whether the layers are open has to be asked before CloseAllPopups hides them, or the
            // listeners would not be told that the panel has closed.
            const bool layersOpen = IsLayersPanelOpen();
            CloseAllPopups();
            if (layersOpen)
                layersPanelToggled.Raise(false);
        }
    }
    UpdateChrome();
}

void ViewerView::CloseAllPopups() {
    CloseSearchPanel();
    // Raising both counters cancels the steps still waiting in ScheduleStep, so a late animation
    // step cannot bring back a pop-up that is hidden here.
    ++toolsMenuToken;
    ++layersPanelToken;
    HidePopupNow(FindElement(kToolsMenuName));
    HideLayersPanelNow();
    SetToolsMenuButtonsActive(false);
    if (ui::Element* layers = FindElement("tool-layers"))
        layers->RemoveClass(kPanelOpenClass);
}

void ViewerView::UpdateChrome() {
    if (!FindDocument())
        return;
    // Full view and guided mode are independent flags, and one of them is enough to hide the
    // normal chrome. Leaving one while the other is on therefore keeps the back, search and menu
    // buttons hidden.
    const bool normal = !fullViewMode && !guidedMode;
    const auto show = [this](std::string_view name, bool shown) {
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(shown);
    };
    for (std::string_view name : {"viewer-back", "viewer-search", "tools-menu-button"})
        show(name, normal);
    Root().SetClass(kFullViewRootClass, fullViewMode);
    Root().SetClass(kGuidedRootClass, guidedMode);
    if (ui::Element* fullView = FindElement("full-view")) {
        // Visibility here depends on guided mode alone: in full view the button has to stay,
        // because it is also the way out.
        fullView->SetDisplayed(!guidedMode);
        fullView->SetClass(kPressedClass, fullViewMode);
        // The icon to leave full view fades in over the one to enter it, and back.
        if (fullViewIconShown != fullViewMode) {
            if (fullViewMode)
                fullViewIcons.FadeToSecond();
            else
                fullViewIcons.FadeToFirst();
            fullViewIconShown = fullViewMode;
        }
    }
    if (ui::Element* touchPanelButton = FindElement("touch-panel-button")) {
        touchPanelButton->SetDisplayed(UsesTouchLayout() && !guidedMode);
        touchPanelButton->SetClass(kActiveClass, fullViewMode);
    }
    show(kViewportAreaName, normal);
    // Four conditions meet here: normal chrome, no touch layout, an upright window and collapsed
    // panels. In a landscape window the bar stays hidden even when panelsCollapsed is set.
    show("collapsed-bar", normal && !UsesTouchLayout() && !IsLandscape() && panelsCollapsed);
    show(kSwipeAreaName, normal);
    if (ui::Element* hint = Root().FindFirst({.className = "hint-bar"}))
        hint->SetDisplayed(normal);
    // The user's choice in toolsColumnWanted is combined with the mode and not overwritten, so a
    // column that was open comes back when full view or guided mode ends.
    if (ui::Element* tools = Root().FindFirst({.className = kSquareFloatClass}))
        tools->SetDisplayed(normal && toolsColumnWanted);
    if (FindElement(kInfoSheetName))
        UpdateSheetVisibility(normal);
    UpdateCalloutVisibility();
    RaiseViewportChanged();
}

// Side panels

// The sheet opens at its medium size; its size button makes it full, its arrow folds it to the title.
ExpandablePanel ViewerView::MakeSheetSizes() {
    // The height is asked for through a callback, so it is computed from the layout of the moment
    // and not fixed when the panel is made.
    return ExpandablePanel(
        LogOrConsole(log), Reporter(), [this](ExpandablePanelState state) { return SheetHeightFor(state); },
        [this] { RaiseViewportChanged(); }, ExpandablePanelState::Medium);
}

// The layers panel starts open; its arrow folds it to its head.
CollapseToggle ViewerView::MakeLayersFold() {
    return CollapseToggle(
        LogOrConsole(log), Reporter(), [this](bool open) { return LayersPanelHeight(open); },
        [this](bool open) { OnLayersFoldSettled(open); }, true);
}

void ViewerView::BindSidePanels() {
    // Binding repeats with every Enable, so the old panels are removed first; otherwise the
    // indices would run past kSidePanels.
    sidePanels.ClearPanels();
    std::vector<ui::Element*> buttons;
    for (const SidePanel& panel : kSidePanels) {
        if (ui::Element* element = FindElement(panel.panelName))
            sidePanels.AddPanel(element);
        // Missing elements are left out of the lists, which would shift the pairing: without
        // panel-sheet, panel-tools would land at index 0 and switch the sheet. For that reason
        // both counts must match before anything is bound.
        if (ui::Element* button = FindElement(panel.buttonName))
            buttons.push_back(button);
    }
    // The touch layouts have no bar: their panels stay as the layout shows them.
    if (buttons.size() != kSidePanels.size() || sidePanels.PanelCount() != static_cast<int>(kSidePanels.size()))
        return;
    sidePanels.Bind(std::move(buttons));
    menuSwitches.clear();
    // Room for all first: a switch's fade holds its address.
    menuSwitches.reserve(kSidePanels.size());
    for (int index = 0; index < static_cast<int>(kSidePanels.size()); ++index) {
        const SidePanel& panel = kSidePanels[static_cast<std::size_t>(index)];
        // The state comes from the view's own flags, so panels that the user had closed stay
        // closed after a new binding.
        sidePanels.SetPanelOpen(index, IsSidePanelWanted(panel.panelName));
        callbackConnections += BindClick(panel.menuRowName, [this, index] { sidePanels.TogglePanel(index); });
        SwitchVisual& look = menuSwitches.emplace_back(Reporter(), fmt::format("switch:{}", panel.menuRowName));
        look.Attach(FindElement(panel.menuIndicatorName));
    }
    ColourMenuSwitches();
    // Once more when the sheets have resolved the theme's tokens.
    ScheduleOn(Root(), [this] { ColourMenuSwitches(); });
    UpdateChrome();
}

void ViewerView::ColourMenuSwitches() {
    const auto token = [this](std::string_view name, Color fallback) {
        // A property that is missing and one that does not parse as a colour both end at the
        // fallback, so a style sheet without these tokens still gives usable switches.
        const std::optional<std::string> value = Root().CustomProperty(name);
        return value ? ui::ParseColor(*value).value_or(fallback) : fallback;
    };
    for (std::size_t index = 0; index < menuSwitches.size() && index < kSidePanels.size(); ++index) {
        SwitchVisual& look = menuSwitches[index];
        look.onColour = token("--accent", SwitchVisual::kOnColour);
        look.offColour = token("--border-strong", SwitchVisual::kOffColour);
        if (ui::Element* indicator = FindElement(kSidePanels[index].menuIndicatorName)) {
            // The thumb's place still follows the class; the track's colour is the switch's own.
            const bool on = IsSidePanelWanted(kSidePanels[index].panelName);
            indicator->SetClass(kOnClass, on);
            look.Attach(indicator);
            look.SetState(on);
        }
    }
}

bool ViewerView::IsSidePanelWanted(std::string_view panelName) const {
    // Every name but the sheet's stands for the tools column. A third panel would need a flag of
    // its own, both here and in OnSidePanelToggled.
    return panelName == kSheetPanelName ? sheetPanelWanted : toolsColumnWanted;
}

void ViewerView::OnSidePanelToggled(int index, bool open) {
    if (index < 0 || index >= static_cast<int>(kSidePanels.size()))
        return;
    // The conditional yields the member itself, not a copy, so open is stored in whichever flag
    // belongs to the panel. UpdateChrome at the end then brings the elements into line with it.
    const std::string_view panel = kSidePanels[static_cast<std::size_t>(index)].panelName;
    (panel == kSheetPanelName ? sheetPanelWanted : toolsColumnWanted) = open;
    if (ui::Element* indicator = FindElement(kSidePanels[static_cast<std::size_t>(index)].menuIndicatorName))
        indicator->SetClass(kOnClass, open);
    // menuSwitches can be shorter than kSidePanels: BindSidePanels adds a switch after setting
    // that panel's state, and in a layout without the bar it may add none.
    if (static_cast<std::size_t>(index) < menuSwitches.size())
        menuSwitches[static_cast<std::size_t>(index)].SetState(open);
    if (log)
        log->Info("Viewer: the {} {}", panel, open ? "opened" : "closed");
    UpdateChrome();
}

bool ViewerView::IsSheetPanelOpen() const {
    // This tells what the user wants, not what is on screen: in full view it can be true while the
    // sheet is hidden.
    return sheetPanelWanted;
}

bool ViewerView::IsToolsColumnOpen() const {
    return toolsColumnWanted;
}

Task<bool> ViewerView::AskToResetAsync() {
    // This is a plain function that passes the task on, so the menu and the search close during
    // the call, before the caller awaits the answer. A false result can also come from Escape,
    // Hide or Destroy, not just from the "no" button.
    HideToolsMenuNow();
    CloseSearchPanel();
    if (ui::Element* panel = FindElement(kResetConfirmName))
        BringOverlayToFront(*panel);
    return resetQuestion.ShowAsync();
}

void ViewerView::LogViewState(std::string_view reason) const {
    if (!log || !FindDocument())
        return;
    // The view's guidedMode is written next to the flag it mirrors, so a log line shows when the
    // two have drifted apart.
    log->Info("Viewer view ({}): active {}, opacity {:.2f}, full view {}, guided {} (flag {}); root {}, screen {}, "
              "back {}, menu {}, full-view button {}, swipe area {}, tools {}",
              reason, IsActive(), GetDocument().Opacity(), fullViewMode, guidedMode, guidedModeFlag.IsGuided(),
              DescribeDisplay(&Root()), DescribeDisplay(FindElement(kScreenContainerName)),
              DescribeDisplay(FindElement("viewer-back")), DescribeDisplay(FindElement("tools-menu-button")),
              DescribeDisplay(FindElement("full-view")), DescribeDisplay(FindElement(kSwipeAreaName)),
              DescribeDisplay(Root().FindFirst({.className = kSquareFloatClass})));
}

} // namespace soma

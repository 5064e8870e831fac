// The viewer view's touch layout: on a device of fingers the desktop tools give way to a row of large buttons, and in
// full view to one button that brings the chrome back. Every touch button does what its desktop control does.
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/label.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/viewer_view.h"

namespace soma {
namespace {

constexpr std::string_view kTouchRootClass = "touch";
constexpr std::string_view kTouchMenuClass = "touch-menu";
constexpr std::string_view kTouchSwipeClass = "touch-swipe";
constexpr std::string_view kTouchPanelClass = "touch-panel";
constexpr std::string_view kTouchRowClass = "touch-row";
constexpr std::string_view kTouchButtonClass = "touch-button";
constexpr std::string_view kTouchItemClass = "touch-item";
constexpr std::string_view kEndOfRowClass = "row-end";
constexpr std::string_view kStandaloneClass = "standalone";
constexpr std::string_view kTouchIconClass = "touch-icon";
// The look of the desktop control that the full-view button drops when it becomes a touch button.
constexpr std::string_view kDesktopStateClass = "tonal";

constexpr std::string_view kTouchPanelName = "touch-panel";
constexpr std::string_view kTouchRowName = "touch-panel-row";
constexpr std::string_view kTouchSpacerName = "touch-panel-spacer";
constexpr std::string_view kTouchPanelButtonName = "touch-panel-button";

struct TouchButton {
    std::string_view name;
    std::string_view iconClass;
    std::string_view glyph;
};

constexpr TouchButton kTouchHide{"touch-hide", "icon-hide", "\ue8f5"};
constexpr TouchButton kTouchResetTools{"touch-reset-tools", "icon-undo", "\ue166"};
constexpr TouchButton kTouchToolsMenu{"touch-tools-menu", "icon-menu", "\ue5d4"};
constexpr TouchButton kTouchPanelButton{kTouchPanelButtonName, "icon-full-view", "\ue5d0"};

void AddIcon(ui::Element& button, const TouchButton& kind) {
    auto& icon = button.Add<ui::Label>(std::string(kind.glyph));
    icon.SetPicking(ui::PickingMode::Ignore);
    icon.AddClass(kTouchIconClass);
    icon.AddClass(kind.iconClass);
}

ui::Element& CreateTouchButton(ui::Element& parent, const TouchButton& kind, bool asItem) {
    auto& button = parent.Add<ui::Button>();
    button.SetName(std::string(kind.name));
    button.AddClass(kTouchButtonClass);
    if (asItem)
        button.AddClass(kTouchItemClass);
    AddIcon(button, kind);
    return button;
}

} // namespace

bool ViewerView::UsesTouchLayout() const {
    return platformProfile && platformProfile->UseTouchTuning();
}

void ViewerView::ApplyTouchLayout() {
    if (!UsesTouchLayout() || !FindDocument())
        return;
    ui::Element& root = Root();
    root.AddClass(kTouchRootClass);
    const auto hide = [](ui::Element* element) {
        if (element) {
            element->SetDisplayed(false);
            element->SetPicking(ui::PickingMode::Ignore);
        }
    };
    for (std::string_view name :
         {std::string_view("desktop-bar"), std::string_view("viewer-back"), kSearchPanelName, kToolsMenuName})
        hide(FindElement(name));
    if (ui::Element* menu = FindElement(kToolsMenuName))
        menu->AddClass(kTouchMenuClass);
    SetToolsMenuButtonsActive(false);
    hide(root.FindFirst({.className = "hint-bar"}));
    hide(root.FindFirst({.className = "tool-strip"}));
    hide(FindElement("window-bar"));
    for (std::string_view name : {"tool-select", "tool-quiz", "sheet-hide", "tool-hide", "tool-isolate", "sheet-detail",
                                  "tool-undo", "sheet-related"})
        hide(FindElement(name));
    for (std::string_view name : {"tool-select", "tool-isolate"})
        if (ui::Element* element = FindElement(name))
            hide(element->Parent());
    hide(root.FindFirst({.className = "viewer-brand"}));
    hide(FindElement("mode-hint"));
    BuildTouchControls();
    if (ui::Element* swipe = FindElement(kSwipeAreaName)) {
        swipe->AddClass(kTouchSwipeClass);
        swipe->ClearInlineStyle("height");
        swipe->ClearInlineStyle("min-height");
    }
}

void ViewerView::BuildTouchControls() {
    if (!UsesTouchLayout() || !FindDocument())
        return;
    ui::Element& root = Root();
    ui::Element* panel = FindElement(kTouchPanelName);
    ui::Element* row = nullptr;
    if (ui::Element* host = FindElement("touch-panel-host")) {
        if (!panel) {
            panel = &host->Add<ui::Element>();
            panel->SetName(std::string(kTouchPanelName));
            panel->AddClass(kTouchPanelClass);
        }
        row = panel->Find(kTouchRowName);
        if (!row) {
            row = &panel->Add<ui::Element>();
            row->SetName(std::string(kTouchRowName));
            row->AddClass(kTouchRowClass);
        }
        panel->SetDisplayed(true);
        row->SetDisplayed(true);
        if (ui::Element* spacer = panel->Find(kTouchSpacerName))
            spacer->SetDisplayed(false);
    }
    ui::Element& holder = row ? *row : root.ContentContainer();
    for (const TouchButton* kind : {&kTouchHide, &kTouchResetTools, &kTouchToolsMenu})
        if (!FindElement(kind->name))
            CreateTouchButton(holder, *kind, true);
    // The document's full-view button becomes a touch button; without one it is made.
    ui::Element* panelButton = FindElement(kTouchPanelButtonName);
    if (!panelButton) {
        panelButton = &CreateTouchButton(holder, kTouchPanelButton, true);
        panelButton->AddClass(kTouchPanelButtonName);
    } else if (!panelButton->HasClass(kTouchButtonClass)) {
        panelButton->RemoveClass(kDesktopStateClass);
        panelButton->RemoveClass(kPressedClass);
        panelButton->AddClass(kTouchButtonClass);
        panelButton->AddClass(kTouchItemClass);
        panelButton->AddClass(kTouchPanelButtonName);
        panelButton->Clear();
        AddIcon(*panelButton, kTouchPanelButton);
    }
    if (fullViewMode) {
        ShowTouchPanelButton();
    } else {
        const std::array<std::string_view, 7> docked{"tool-tap-hide",      "tool-layers", "touch-tools-menu",
                                                     "tool-reset-view",    "touch-hide",  "touch-reset-tools",
                                                     kTouchPanelButtonName};
        for (std::size_t index = 0; index < docked.size(); ++index)
            DockTouchButton(FindElement(docked[index]), row, index + 1 == docked.size());
    }
    if (panel)
        panel->BringToFront();
    BindTouchButtons();
}

void ViewerView::DockTouchButton(ui::Element* button, ui::Element* container, bool last) {
    if (!button || !container)
        return;
    if (button->Parent() != container)
        container->Add(button->RemoveFromParent());
    button->RemoveClass(kStandaloneClass);
    button->AddClass(kTouchItemClass);
    button->SetClass(kEndOfRowClass, last);
    button->SetPicking(ui::PickingMode::Position);
    button->SetDisplayed(true);
    button->BringToFront();
}

void ViewerView::ShowTouchPanelButton() {
    ui::Element* button = FindElement(kTouchPanelButtonName);
    if (!button || !FindDocument())
        return;
    ui::Element& root = Root().ContentContainer();
    if (button->Parent() != &root)
        root.Add(button->RemoveFromParent());
    button->RemoveClass(kEndOfRowClass);
    button->AddClass(kStandaloneClass);
    button->SetPicking(ui::PickingMode::Position);
    button->SetDisplayed(true);
    button->BringToFront();
}

void ViewerView::BindTouchButtons() {
    // Binding again leaves one handler on each.
    touchConnections.Clear();
    if (!enabled)
        return;
    const auto bind = [this](std::string_view name, std::function<void()> action) {
        if (ui::Element* button = FindElement(name))
            touchConnections += button->OnClick(std::move(action));
    };
    bind(kTouchResetTools.name, [this] {
        if (Reporter())
            Reporter()->ReportClick("tool-undo");
        resetToolsRequested.Raise();
    });
    bind(kTouchHide.name, [this] {
        if (Reporter())
            Reporter()->ReportClick("tool-hide");
        hideSelectionRequested.Raise();
    });
    bind(kTouchToolsMenu.name, [this] {
        if (Reporter())
            Reporter()->ReportClick("tools-menu-button");
        OnToolsMenuClicked();
    });
    bind(kTouchPanelButtonName, [this] {
        if (Reporter())
            Reporter()->ReportClick("full-view");
        SetFullViewMode(!fullViewMode);
    });
}

} // namespace soma

// The viewer view's pop-ups, its layer rows, the states of its tools, and the guide, progress and notices.
#include "engine/core/main_loop.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "engine/ui/document.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "services/log/log_service.h"
#include "viewer/screen/viewer_view.h"

#include <cmath>

namespace soma {
namespace {

constexpr std::string_view kIndicatorClass = "layer-indicator";
constexpr std::string_view kAllLayersIndicatorName = "layer-all-indicator";
// Style pixels of the folded layers panel before its head is laid out.
constexpr float kLayersFoldedFallback = 50;

std::int64_t FrameCount() {
    const MainLoop* loop = MainLoop::Find();
    return loop ? static_cast<std::int64_t>(loop->Time().frameCount) : 0;
}

void SetClassOf(ui::Element* element, std::string_view className, bool on) {
    if (element)
        element->SetClass(className, on);
}

bool IsDisplayedInline(const ui::Element* element) {
    return element && element->InlineStyle("display").value_or("flex") != "none";
}

} // namespace

// What lies over the model for a while lies over the pop-ups too.
void ViewerView::BringOverlayToFront(ui::Element& element) {
    element.BringToFront();
    if (ui::Element* layer = element.Parent(); layer && layer != &Root())
        layer->BringToFront();
}

// Tool states

void ViewerView::SetSelectionToolActive(bool on) {
    SetClassOf(FindElement("tool-select"), kActiveClass, on);
}

void ViewerView::SetTapToHideActive(bool on) {
    SetClassOf(FindElement("tool-tap-hide"), kActiveClass, on);
}

void ViewerView::SetIsolateActive(bool on) {
    ui::Element* isolate = FindElement("tool-isolate");
    SetClassOf(isolate, kActiveClass, on);
    if (on)
        SetClassOf(isolate, kDisabledClass, false);
}

void ViewerView::SetColourActive(bool on) {
    SetClassOf(FindElement("tool-colour"), kActiveClass, on);
    SetClassOf(FindElement("menu-colour-indicator"), kOnClass, on);
}

void ViewerView::SetResetToolsEnabled(bool enabled) {
    if (ui::Element* undo = FindElement("tool-undo"))
        undo->SetEnabled(enabled);
}

void ViewerView::SetLabelsActive(bool on) {
    SetClassOf(FindElement("menu-labels-indicator"), kOnClass, on);
}

void ViewerView::SetHideAvailable(bool available) {
    for (std::string_view name : {"tool-hide", "sheet-hide", "touch-hide"})
        SetClassOf(FindElement(name), kDisabledClass, !available);
}

void ViewerView::SetIsolateAvailable(bool available) {
    SetClassOf(FindElement("tool-isolate"), kDisabledClass, !available);
}

namespace {

// The tool button and the menu's indicator of each kind of spoken names.
struct SpokenKindControls {
    PartAudioKinds kind;
    std::string_view buttonName;
    std::string_view indicatorName;
};

constexpr SpokenKindControls kSpokenKindControls[] = {
    {PartAudioKinds::Primary, "tool-names-audio", "menu-names-audio-indicator"},
    {PartAudioKinds::Secondary, "tool-sentences-audio", "menu-sentences-audio-indicator"},
};

} // namespace

void ViewerView::SetSpokenKindActive(PartAudioKinds kind, bool on) {
    for (const SpokenKindControls& controls : kSpokenKindControls) {
        if (controls.kind != kind)
            continue;
        SetClassOf(FindElement(controls.buttonName), kActiveClass, on);
        SetClassOf(FindElement(controls.indicatorName), kOnClass, on);
    }
}

void ViewerView::SetRelatedPartsAvailable(bool available) {
    SetClassOf(FindElement("sheet-related"), kDisabledClass, !available);
}

void ViewerView::SetRelatedPartsActive(bool on) {
    ui::Element* related = FindElement("sheet-related");
    SetClassOf(related, kActiveClass, on);
    if (on)
        SetClassOf(related, kDisabledClass, false);
}

void ViewerView::SetDetailModelAvailable(bool available) {
    if (ui::Element* detail = FindElement("sheet-detail")) {
        detail->SetEnabled(available);
        detail->SetClass(kDisabledClass, !available);
    }
}

void ViewerView::SetDetailModelOffered(bool offered) {
    if (ui::Element* detail = FindElement("sheet-detail"))
        detail->SetDisplayed(offered);
}

void ViewerView::SetQuizAvailable(bool available) {
    SetClassOf(FindElement("tool-quiz"), kDisabledClass, !available);
}

void ViewerView::SetQuizActive(bool on) {
    ui::Element* quiz = FindElement("tool-quiz");
    SetClassOf(quiz, kActiveClass, on);
    if (on)
        SetClassOf(quiz, kDisabledClass, false);
}

void ViewerView::ClearLayersButtonActive() {
    SetClassOf(FindElement("tool-layers"), kActiveClass, false);
}

// Layer rows

namespace {

// The rows of the layers panel by name; the document decides their order.
struct LayerRow {
    std::string_view buttonName;
    ViewerLayer layer;
};

constexpr LayerRow kLayerRows[] = {
    {"layer-skin", ViewerLayer::Skin},     {"layer-lymph", ViewerLayer::Lymph},   {"layer-nerve", ViewerLayer::Nerve},
    {"layer-brain", ViewerLayer::Brain},   {"layer-bone", ViewerLayer::Bone},     {"layer-joint", ViewerLayer::Joint},
    {"layer-fascia", ViewerLayer::Fascia}, {"layer-muscle", ViewerLayer::Muscle}, {"layer-artery", ViewerLayer::Artery},
    {"layer-vein", ViewerLayer::Vein},     {"layer-organ", ViewerLayer::Organ},
};

bool StateOf(const LayerStates& states, ViewerLayer layer) {
    const auto found = states.find(layer);
    return found != states.end() && found->second;
}

ui::Element* IndicatorOf(ui::Element* button) {
    return button ? button->FindFirst({.className = kIndicatorClass}) : nullptr;
}

bool IsRowShown(const ui::Element* button) {
    return button && IsDisplayedInline(button) && button->Style().display != ui::Display::None &&
           !button->HasClass(ViewerView::kHiddenRowClass);
}

} // namespace

void ViewerView::BindLayerRows(Connections& held) {
    // Binding by name keeps the document free to arrange the rows.
    for (const LayerRow& row : kLayerRows)
        if (ui::Element* button = FindElement(row.buttonName))
            held += button->OnClick([this, row] { OnLayerRowClicked(row.buttonName, row.layer); });
}

void ViewerView::SetLayerRowsAvailable(const LayerStates& available) {
    for (const LayerRow& row : kLayerRows) {
        ui::Element* button = FindElement(row.buttonName);
        if (!button)
            continue;
        const bool there = StateOf(available, row.layer);
        button->SetDisplayed(there);
        button->SetEnabled(there);
        button->RemoveClass(kHiddenRowClass);
        if (!there)
            SetClassOf(IndicatorOf(button), kOnClass, false);
    }
    UpdateAllLayersIndicator();
}

void ViewerView::SetLayerRowsOn(bool allOn, const LayerStates& on) {
    SetClassOf(FindElement(kAllLayersIndicatorName), kOnClass, allOn);
    for (const LayerRow& row : kLayerRows)
        SetClassOf(IndicatorOf(FindElement(row.buttonName)), kOnClass, StateOf(on, row.layer));
    UpdateFoldedLayersSummary();
}

void ViewerView::OnLayerRowClicked(std::string_view buttonName, ViewerLayer layer) {
    ui::Element* button = FindElement(buttonName);
    ui::Element* indicator = IndicatorOf(button);
    bool on = false;
    if (indicator) {
        indicator->ToggleClass(kOnClass);
        on = indicator->HasClass(kOnClass);
    }
    if (log)
        log->Info("Layer row {} switched {} (shown {})", LayerName(layer), on ? "on" : "off", IsRowShown(button));
    UpdateAllLayersIndicator();
    layerToggled.Raise(layer, on);
}

void ViewerView::OnAllLayersClicked() {
    ui::Element* indicator = FindElement(kAllLayersIndicatorName);
    bool on = false;
    if (indicator) {
        indicator->ToggleClass(kOnClass);
        on = indicator->HasClass(kOnClass);
    }
    if (log)
        log->Info("All layers switched {}", on ? "on" : "off");
    for (const LayerRow& row : kLayerRows)
        if (ui::Element* button = FindElement(row.buttonName); IsRowShown(button))
            SetClassOf(IndicatorOf(button), kOnClass, on);
    allLayersToggled.Raise(on);
}

// The fold of the layers panel

// Folded, the panel keeps its head and the padding around it; open, it goes back to the height the layout gave it.
float ViewerView::LayersPanelHeight(bool open) {
    ui::Element* panel = FindElement(kLayersPanelName);
    const float now = panel ? panel->LayoutRect().height : 0;
    if (open)
        return layersOpenHeight.value_or(now);
    if (std::isfinite(now) && now > 0 && !panel->InlineStyle("height"))
        layersOpenHeight = now;
    const ui::Element* head = FindElement("layers-head");
    const Rect box = head ? head->LayoutRect() : Rect{};
    if (!std::isfinite(box.y) || !std::isfinite(box.height))
        return kLayersFoldedFallback;
    // The panel's bottom padding is a little below its top one.
    return box.y + box.height + box.y * 0.8f;
}

void ViewerView::OnLayersFoldSettled(bool open) {
    if (ui::Element* panel = FindElement(kLayersPanelName); panel && open)
        panel->ClearInlineStyle("height");
    if (log)
        log->Info("Layers panel {}", open ? "unfolded" : "folded");
    RaiseViewportChanged();
}

void ViewerView::UpdateFoldedLayersSummary() {
    int on = 0;
    int shown = 0;
    for (const LayerRow& row : kLayerRows) {
        ui::Element* button = FindElement(row.buttonName);
        const bool there = IsRowShown(button);
        const ui::Element* indicator = IndicatorOf(button);
        const bool lit = there && indicator && indicator->HasClass(kOnClass);
        shown += there;
        on += lit;
        if (ui::Element* dot = FindElement(fmt::format("{}-dot", row.buttonName)))
            dot->SetDisplayed(lit);
    }
    if (auto* count = FindElement<ui::Label>("layers-fold-count"))
        count->SetText(shown > 0 ? fmt::format("{} / {}", on, shown) : std::string());
}

void ViewerView::UpdateAllLayersIndicator() {
    bool allOn = true;
    bool any = false;
    for (const LayerRow& row : kLayerRows) {
        ui::Element* button = FindElement(row.buttonName);
        if (!IsRowShown(button))
            continue;
        any = true;
        const ui::Element* indicator = IndicatorOf(button);
        allOn = allOn && indicator && indicator->HasClass(kOnClass);
    }
    SetClassOf(FindElement(kAllLayersIndicatorName), kOnClass, any && allOn);
    UpdateFoldedLayersSummary();
}

// Pop-ups

void ViewerView::HidePopupNow(ui::Element* popup) {
    if (!popup)
        return;
    popup->SetPicking(ui::PickingMode::Ignore);
    popup->RemoveClass(kOpenClass);
    popup->SetDisplayed(false);
}

void ViewerView::SetToolsMenuButtonsActive(bool active) {
    SetClassOf(FindElement("tools-menu-button"), kPressedClass, active);
    SetClassOf(FindElement("touch-tools-menu"), kPanelOpenClass, active);
}

bool ViewerView::IsToolsMenuOpen() const {
    const ui::Element* menu = FindElement(kToolsMenuName);
    return IsDisplayedInline(menu) && menu->HasClass(kOpenClass);
}

bool ViewerView::IsLayersPanelOpen() const {
    const ui::Element* panel = FindElement(kLayersPanelName);
    return IsDisplayedInline(panel) && panel->HasClass(kOpenClass);
}

// The tools menu and the layers panel open and close alike: a token of their own stops a deferred step that a later
// one overtook, and the opening frame tells the tap that opened a pop-up from a tap outside it.
ui::Element* ViewerView::ShowPopup(std::string_view name, int ViewerView::* token, std::int64_t& openedFrame,
                                   bool animated) {
    ui::Element* popup = FindElement(name);
    if (!popup)
        return nullptr;
    ++(this->*token);
    openedFrame = FrameCount();
    popup->SetPicking(ui::PickingMode::Position);
    popup->SetDisplayed(true);
    popup->BringToFront();
    if (!animated) {
        popup->AddClass(kOpenClass);
        return popup;
    }
    popup->RemoveClass(kOpenClass);
    ScheduleStep(*popup, token, kPopupOpenDelay, [](ui::Element& element) { element.AddClass(kOpenClass); });
    return popup;
}

ui::Element* ViewerView::HidePopup(std::string_view name, int ViewerView::* token, bool animated,
                                   std::function<void()> hidden) {
    ui::Element* popup = FindElement(name);
    if (!popup)
        return nullptr;
    ++(this->*token);
    if (!animated) {
        HidePopupNow(popup);
        if (hidden)
            hidden();
        return popup;
    }
    popup->SetPicking(ui::PickingMode::Ignore);
    popup->RemoveClass(kOpenClass);
    ScheduleStep(*popup, token, kPopupCloseDelay, [hidden = std::move(hidden)](ui::Element& element) {
        element.SetDisplayed(false);
        if (hidden)
            hidden();
    });
    return popup;
}

void ViewerView::OpenToolsMenu() {
    if (ShowPopup(kToolsMenuName, &ViewerView::toolsMenuToken, toolsMenuOpenedFrame, true))
        SetToolsMenuButtonsActive(true);
}

void ViewerView::OpenToolsMenuNow() {
    if (ShowPopup(kToolsMenuName, &ViewerView::toolsMenuToken, toolsMenuOpenedFrame, false))
        SetToolsMenuButtonsActive(true);
}

void ViewerView::CloseToolsMenu() {
    if (HidePopup(kToolsMenuName, &ViewerView::toolsMenuToken, true))
        SetToolsMenuButtonsActive(false);
}

void ViewerView::HideToolsMenuNow() {
    if (HidePopup(kToolsMenuName, &ViewerView::toolsMenuToken, false))
        SetToolsMenuButtonsActive(false);
}

// The layers dock beside the sheet while their panel shows, so the free area of the model changes with them.
void ViewerView::OpenLayersPanel() {
    if (!FindElement(kLayersPanelName))
        return;
    SetLayersDocked(true);
    ShowPopup(kLayersPanelName, &ViewerView::layersPanelToken, layersPanelOpenedFrame, true);
}

void ViewerView::OpenLayersPanelNow() {
    if (!FindElement(kLayersPanelName))
        return;
    SetLayersDocked(true);
    ShowPopup(kLayersPanelName, &ViewerView::layersPanelToken, layersPanelOpenedFrame, false);
}

void ViewerView::CloseLayersPanel() {
    HidePopup(kLayersPanelName, &ViewerView::layersPanelToken, true, [this] { SetLayersDocked(false); });
}

void ViewerView::HideLayersPanelNow() {
    HidePopup(kLayersPanelName, &ViewerView::layersPanelToken, false, [this] { SetLayersDocked(false); });
}

void ViewerView::SetLayersDocked(bool docked) {
    if (docked == layersDocked)
        return;
    layersDocked = docked;
    UpdateSheetVisibility();
    RaiseViewportChanged();
}

void ViewerView::SetLayersPanelOpen(bool open, bool animated) {
    if (!FindElement(kLayersPanelName))
        return;
    if (open) {
        HidePopupNow(FindElement(kToolsMenuName));
        SetToolsMenuButtonsActive(false);
        if (animated)
            OpenLayersPanel();
        else
            OpenLayersPanelNow();
    } else if (animated) {
        CloseLayersPanel();
    } else {
        HideLayersPanelNow();
    }
    SetClassOf(FindElement("tool-layers"), kPanelOpenClass, open);
}

void ViewerView::OnToolsMenuClicked() {
    ui::Element* menu = FindElement(kToolsMenuName);
    if (!menu)
        return;
    CloseSearchPanel();
    if (IsDisplayedInline(menu)) {
        CloseToolsMenu();
    } else {
        HideLayersPanelNow();
        SetClassOf(FindElement("tool-layers"), kPanelOpenClass, false);
        OpenToolsMenu();
    }
}

void ViewerView::OnLayersButtonClicked() {
    ui::Element* panel = FindElement(kLayersPanelName);
    if (!panel)
        return;
    bool opened = false;
    if (IsDisplayedInline(panel)) {
        CloseLayersPanel();
        SetClassOf(FindElement("tool-layers"), kPanelOpenClass, false);
    } else {
        HidePopupNow(FindElement(kToolsMenuName));
        SetToolsMenuButtonsActive(false);
        OpenLayersPanel();
        SetClassOf(FindElement("tool-layers"), kPanelOpenClass, true);
        opened = true;
    }
    layersPanelToggled.Raise(opened);
}

// A pop-up closes on a tap outside it and its buttons, but not in the frame that opened it.
void ViewerView::CloseOnOutsideTap() {
    // The tap comes first: without one, the pop-ups are not looked for in the document.
    const std::optional<Vec2> tap = TryGetTapPoint();
    if (!tap)
        return;
    if (IsToolsMenuOpen() && FrameCount() > toolsMenuOpenedFrame &&
        !IsPointInElement(FindElement(kToolsMenuName), *tap) &&
        !IsPointInElement(FindElement("tools-menu-button"), *tap) &&
        !IsPointInElement(FindElement("touch-tools-menu"), *tap))
        CloseToolsMenu();
    if (IsLayersPanelOpen() && FrameCount() > layersPanelOpenedFrame &&
        !IsPointInElement(FindElement(kLayersPanelName), *tap) && !IsPointInElement(FindElement("tool-layers"), *tap)) {
        CloseLayersPanel();
        SetClassOf(FindElement("tool-layers"), kPanelOpenClass, false);
        layersPanelToggled.Raise(false);
    }
}

std::optional<Vec2> ViewerView::TryGetTapPoint() const {
    if (!input || !FindDocument())
        return std::nullopt;
    const float scale = GetDocument().System().Scale();
    const float height = ScreenSize().y;
    // Input counts from the bottom of the window; the document from its top, in style pixels.
    const auto toPanel = [&](Vec2 point) { return Vec2{point.x, height - point.y} / scale; };
    if (!input->Touches().empty()) {
        for (const Touch& touch : input->Touches())
            if (touch.phase == TouchPhase::Began)
                return toPanel(touch.position);
        return std::nullopt;
    }
    if (input->WasPressed(MouseButton::Left))
        return toPanel(input->MousePosition());
    return std::nullopt;
}

bool ViewerView::IsPointInElement(const ui::Element* element, Vec2 point) const {
    if (!IsDisplayedInline(element))
        return false;
    const Rect bound = element->WorldBound();
    return point.x >= bound.x && point.x < bound.x + bound.width && point.y >= bound.y &&
           point.y < bound.y + bound.height;
}

// Guide

void ViewerView::ShowGuide(std::string_view closeCaption) {
    SetGuidedViewMode(true);
    if (ui::Element* overlay = FindElement(kGuideOverlayName)) {
        overlay->SetDisplayed(true);
        overlay->BringToFront();
    }
    if (auto* close = FindElement<ui::Label>("guide-close"))
        close->SetText(std::string(closeCaption));
    if (ui::Element* done = FindElement("guide-done"))
        done->SetDisplayed(false);
}

void ViewerView::HideGuide() {
    StopGuideMotion();
    for (std::string_view name : {kGuideOverlayName, std::string_view("guide-done")})
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(false);
}

void ViewerView::ShowGuideStep(std::string_view stepLabel, std::string_view title, std::string_view text,
                               GuideMotion motion) {
    const std::array<std::pair<std::string_view, std::string_view>, 3> texts{
        {{"guide-step-label", stepLabel}, {"guide-title", title}, {"guide-text", text}}};
    for (const auto& [name, value] : texts)
        if (auto* label = FindElement<ui::Label>(name))
            label->SetText(std::string(value));
    for (std::string_view name :
         {"guide-step-badge", "guide-progress-track", "guide-progress-label", "guide-close", "guide-stage"})
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(true);
    if (ui::Element* done = FindElement("guide-done"))
        done->SetDisplayed(false);
    guideMotion = motion;
    PlayGuideMotion();
}

// The point starts where the document puts it, at the left of the stage; the step decides where it goes.
void ViewerView::PlayGuideMotion() {
    ui::Element* stage = FindElement("guide-stage");
    ui::Element* touch = FindElement(kGuideTouchName);
    if (!stage || !touch)
        return;
    if (touch != guideTouch.Element())
        guideTouch.Attach(touch);
    // Just shown, the stage has no size yet: the gesture starts after the next layout.
    guideMotionStep = stage->Schedule([this] {
        const ui::Element* laidOut = FindElement("guide-stage");
        if (!laidOut || !guideTouch.Element())
            return;
        if (!guideTouch.Origin())
            guideTouch.Attach(guideTouch.Element());
        const std::optional<ElementBox> origin = guideTouch.Origin();
        const float width = laidOut->LayoutRect().width;
        if (!origin || !std::isfinite(width))
            return;
        ElementBox target = *origin;
        switch (guideMotion) {
        case GuideMotion::Turn:
            target.position.x = std::max(origin->position.x, width - origin->position.x - origin->size.x);
            break;
        case GuideMotion::Move:
            target.position = {width * 0.45f, origin->position.y * 0.25f};
            break;
        case GuideMotion::Zoom:
            target.size = origin->size * 2.0f;
            target.position = origin->position - origin->size * 0.5f + Vec2(width * 0.3f, 0);
            target.position.y = std::max(target.position.y, 0.0f);
            break;
        }
        guideTouch.SetTarget(target);
        guideTouch.Play([this] {
            if (ui::Element* again = FindElement("guide-stage"))
                guideMotionStep = again->Schedule([this] { PlayGuideMotion(); }, kGuideMotionPause);
        });
    });
}

void ViewerView::StopGuideMotion() {
    guideMotionStep = {};
    guideTouch.Stop();
}

void ViewerView::ShowGuideCompletion(std::string_view title, std::string_view text, std::string_view doneCaption) {
    const std::array<std::pair<std::string_view, std::string_view>, 4> texts{
        {{"guide-step-label", ""}, {"guide-title", title}, {"guide-text", text}, {"guide-done", doneCaption}}};
    for (const auto& [name, value] : texts)
        if (auto* label = FindElement<ui::Label>(name))
            label->SetText(std::string(value));
    // Nothing is left to skip or to show: the card offers only its end.
    StopGuideMotion();
    for (std::string_view name :
         {"guide-step-badge", "guide-progress-track", "guide-progress-label", "guide-close", "guide-stage"})
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(false);
    if (ui::Element* done = FindElement("guide-done")) {
        done->SetDisplayed(true);
        done->BringToFront();
    }
}

void ViewerView::SetGuideProgress(float fraction) {
    const float clamped = std::clamp(fraction, 0.0f, 1.0f);
    if (ui::Element* fill = FindElement("guide-progress-fill"))
        fill->SetWidth(ui::Length::Percent(clamped * 100));
    if (auto* label = FindElement<ui::Label>("guide-progress-label"))
        // Halves go to the even neighbour: 12.5 shows 12 and 37.5 shows 38.
        label->SetText(fmt::format("{} %", static_cast<int>(std::nearbyint(clamped * 100))));
}

// Progress and busy box

void ViewerView::ShowContentProgress(bool visible) {
    SetProgressTextsVisible(visible);
    if (ui::Element* panel = FindElement(kProgressPanelName))
        panel->SetDisplayed(visible);
    if (visible)
        return;
    if (auto* label = FindElement<ui::Label>("progress-label"))
        label->SetText("");
    if (ui::Element* fill = FindElement("progress-fill"))
        fill->SetWidth(ui::Length::Percent(0));
}

void ViewerView::SetContentProgress(float fraction, std::string_view text) {
    if (auto* label = FindElement<ui::Label>("progress-label"))
        label->SetText(std::string(text));
    if (ui::Element* fill = FindElement("progress-fill"))
        fill->SetWidth(ui::Length::Percent(std::clamp(fraction, 0.0f, 1.0f) * 100));
}

void ViewerView::SetProgressTextsVisible(bool visible) {
    for (std::string_view name : {"progress-label", "progress-track"})
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(visible);
}

void ViewerView::SetBusy(bool busy, std::string_view text) {
    spinnerActive = busy;
    if (auto* label = FindElement<ui::Label>("busy-label"); label && !text::IsBlank(text))
        label->SetText(std::string(text));
    if (ui::Element* box = FindElement(kBusyBoxName)) {
        box->SetDisplayed(busy);
        if (busy)
            BringOverlayToFront(*box);
    }
}

void ViewerView::AnimateSpinner() {
    ui::Element* spinner = spinnerActive ? FindElement("busy-spinner") : nullptr;
    if (!spinner)
        return;
    const MainLoop* loop = MainLoop::Find();
    const double seconds = loop ? loop->Time().unscaledTime : 0;
    const double angle = std::clamp(std::fmod(seconds * kSpinnerDegreesPerSecond, 360.0), 0.0, 360.0);
    spinner->SetInlineStyle("rotate", fmt::format("{:.1f}deg", angle));
}

// Notices

void ViewerView::ShowNotice(std::string_view text, Seconds duration) {
    if (auto* label = FindElement<ui::Label>("notice-label"))
        label->SetText(std::string(text));
    ui::Element* box = FindElement(kNoticeBoxName);
    if (!box)
        return;
    box->SetDisplayed(true);
    BringOverlayToFront(*box);
    ++noticeToken;
    ScheduleStep(*box, &ViewerView::noticeToken, std::max(duration, kMinimumNoticeTime),
                 [](ui::Element& element) { element.SetDisplayed(false); });
}

void ViewerView::HideNotice() {
    if (ui::Element* box = FindElement(kNoticeBoxName))
        box->SetDisplayed(false);
}

void ViewerView::ShowPersistentNotice(std::string_view text) {
    if (auto* label = FindElement<ui::Label>("notice-label"))
        label->SetText(std::string(text));
    if (ui::Element* box = FindElement(kNoticeBoxName)) {
        box->SetDisplayed(true);
        BringOverlayToFront(*box);
    }
}

void ViewerView::SetModelTitle(std::string_view text) {
    modelTitle = Capitalize(text);
    if (ui::Element* brand = Root().FindFirst({.className = "viewer-brand"}))
        if (ui::Label* title = brand->FindAll<ui::Label>().empty() ? nullptr : brand->FindAll<ui::Label>().front())
            title->SetText(*modelTitle);
}

void ViewerView::SetHintText(std::string_view text) {
    if (auto* label = FindElement<ui::Label>("hint-label"))
        label->SetText(Capitalize(text));
}

} // namespace soma

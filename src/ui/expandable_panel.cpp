/*
 * SetState() is the centre: both buttons and Bind() go through it, and it checks the parts,
 * switches classes and visibility at once, then lets AnimateTo() bring the height after them. The
 * owner hears of each height step through `resized`. The listeners and the animation capture this
 * object, so it must outlive the connections it hands out.
 */
#include "ui/expandable_panel.h"

#include "engine/ui/scroll_view.h"
#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"
#include "ui/button_binder.h"
#include "ui/frame_tween.h"

#include <algorithm>
#include <cmath>

namespace soma {
namespace {

float CurrentHeight(const ui::Element& element, float fallback) {
    const float height = element.LayoutRect().height;
    // A height of zero or one that is not finite gives no useful start. With the target as
    // fallback the difference is 0, so the panel takes its new height without an animation.
    return std::isfinite(height) && height > 0 ? height : fallback;
}

} // namespace

ExpandablePanel::ExpandablePanel(ILogService& log, IEventReporter* reporter, Heights heights,
                                 std::function<void()> resized, ExpandablePanelState initial)
    : log(log), reporter(reporter), heights(std::move(heights)), resized(std::move(resized)), state(initial) {}

ui::Element* ExpandablePanel::Part(std::string_view name) const {
    ui::Element* top = root.Get();
    return top && !name.empty() ? top->Find(name) : nullptr;
}

void ExpandablePanel::Bind(ui::Element& newRoot, Parts newParts, Connections& held) {
    root = Handle<ui::Element>(&newRoot);
    parts = newParts;
    animation = {};
    // Applies the kept state to the new root's parts. If one is missing, the error is logged and
    // the buttons are bound all the same.
    SetState(state);
    held += BindButtonClick(Part(parts.switchButton), [this] { ToggleSize(); }, nullptr, &log);
    held += BindButtonClick(Part(parts.collapseButton), [this] { ToggleCollapse(); }, nullptr, &log);
}

void ExpandablePanel::SetState(ExpandablePanelState next) {
    // An enum can hold a number outside its named values, for example after a cast from an
    // integer; such a state is ignored.
    if (next != ExpandablePanelState::Collapsed && next != ExpandablePanelState::Medium &&
        next != ExpandablePanelState::Full)
        return;
    ui::Element* panel = Part(parts.panel);
    if (!panel) {
        log.Error("Expandable panel: no panel '{}'", parts.panel);
        return;
    }
    const bool open = next != ExpandablePanelState::Collapsed;
    const bool full = next == ExpandablePanelState::Full;
    // Every part used below is checked before anything changes, so a missing one leaves both panel
    // and state as they were, and the lookups after it need no check of their own. The collapse
    // button is not listed, as nothing here touches it.
    for (std::string_view name :
         {parts.firstPart, parts.secondPart, parts.switchButton, parts.scrollArea, parts.fullOnlyText, parts.arrow}) {
        if (!Part(name)) {
            log.Error("Expandable panel: no part '{}' in '{}'", name, parts.panel);
            return;
        }
    }
    state = next;
    panel->SetClass(kCollapsedClass, !open);
    panel->SetClass(kFullClass, full);
    for (std::string_view name : {parts.firstPart, parts.secondPart, parts.switchButton, parts.scrollArea})
        Part(name)->SetDisplayed(open);
    Part(parts.fullOnlyText)->SetDisplayed(full);
    Part(parts.arrow)->SetInlineStyle("rotate", open ? "0deg" : "180deg");
    // Asked after the state and classes are set, so a height callback that reads State() gets the
    // new one.
    AnimateTo(heights(next));
}

void ExpandablePanel::ToggleSize() {
    if (state == ExpandablePanelState::Collapsed)
        return;
    SetState(state == ExpandablePanelState::Medium ? ExpandablePanelState::Full : ExpandablePanelState::Medium);
    // The report reads the state after the change, so a change that SetState() refused reports the
    // size that still holds.
    if (reporter)
        reporter->ReportToggle(kSizeReport, state == ExpandablePanelState::Full);
}

void ExpandablePanel::ToggleCollapse() {
    ExpandablePanelState next = ExpandablePanelState::Collapsed;
    if (state == ExpandablePanelState::Collapsed) {
        // Collapsing hides the first part, so a folded panel opens to full.
        const ui::Element* first = Part(parts.firstPart);
        next = first && first->IsDisplayed() ? ExpandablePanelState::Medium : ExpandablePanelState::Full;
    }
    SetState(next);
    if (reporter)
        reporter->ReportToggle(kCollapseReport, state != ExpandablePanelState::Collapsed);
}

// One animation at a time: a new state takes over from wherever the last one had got to.
void ExpandablePanel::AnimateTo(float target) {
    // Relies on SetState() having found the panel; a new caller must check for it first.
    const float start = CurrentHeight(*Part(parts.panel), target);
    // Less than half a pixel is not worth an animation: 300 to 300.2 is set at once.
    const Seconds duration = std::abs(target - start) < 0.5f ? Seconds(0) : kDuration;
    RunFrameTween(
        animation, duration,
        [this, start, target](float share) {
            // Looked up again at each step, as the document may go while the animation runs.
            // `resized` follows the new height, never a step that set none. From 400 to 200, a
            // share of 0.5 gives 300.
            if (ui::Element* panel = Part(parts.panel)) {
                panel->SetHeight(ui::Length::Px(share >= 1 ? target : start + (target - start) * share));
                if (resized)
                    resized();
            }
        },
        {}, kHeadStart);
}

void ExpandablePanel::ScrollToTop() {
    // Does nothing if the part is missing or is not a scroll view.
    auto* scroll = dynamic_cast<ui::ScrollView*>(Part(parts.scrollArea));
    if (!scroll)
        return;
    scroll->SetScrollOffset({0, 0});
    // The view is held weakly, since it may be gone by the time this runs. Keeping the item in a
    // member ties the second scroll to this panel, and a new call replaces the one still waiting.
    scrollAgain = scroll->Schedule([handle = Handle<ui::ScrollView>(scroll)] {
        if (handle)
            handle->SetScrollOffset({0, 0});
    });
}

} // namespace soma

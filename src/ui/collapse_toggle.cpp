/*
 * A press flips the state and runs the panel's height to its new value on the frame clock;
 * Settle() then puts the arrow and companions in their final state and tells the owner. Parts are
 * looked up by name at every use, so an element that goes between two frames is simply skipped.
 * The listener and the animation both capture this object, so it must outlive the connections it
 * puts into the caller's list.
 */
#include "ui/collapse_toggle.h"

#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"
#include "ui/button_binder.h"
#include "ui/frame_tween.h"

#include <cmath>

namespace soma {

CollapseToggle::CollapseToggle(ILogService& log, IEventReporter* reporter, Heights heights,
                               std::function<void(bool)> settled, bool expanded)
    : log(log), reporter(reporter), heights(std::move(heights)), settled(std::move(settled)), expanded(expanded) {}

ui::Element* CollapseToggle::Part(std::string_view name) const {
    ui::Element* top = root.Get();
    return top && !name.empty() ? top->Find(name) : nullptr;
}

bool CollapseToggle::HasAllParts() {
    for (std::string_view name :
         {parts.panel, parts.toggleButton, parts.arrow, parts.firstCompanion, parts.secondCompanion}) {
        if (!Part(name)) {
            log.Error("Collapse toggle: no part '{}' of panel '{}'", name, parts.panel);
            return false;
        }
    }
    return true;
}

// The names are kept as views, so their text must live as long as this object uses them. Dropping
// the old animation keeps it from moving the new root's panel.
void CollapseToggle::Bind(ui::Element& newRoot, Parts newParts, Connections& held) {
    root = Handle<ui::Element>(&newRoot);
    parts = newParts;
    animation = {};
    if (HasAllParts()) {
        Part(parts.panel)->SetClass(kCollapsedClass, !expanded);
        ShowCompanions(!expanded);
        Part(parts.arrow)->SetInlineStyle("rotate", expanded ? "180deg" : "0deg");
    }
    held += BindButtonClick(Part(parts.toggleButton), [this] { Toggle(); }, nullptr, &log);
}

void CollapseToggle::ShowCompanions(bool shown) {
    for (std::string_view name : {parts.firstCompanion, parts.secondCompanion})
        if (ui::Element* companion = Part(name))
            companion->SetDisplayed(shown);
}

// What each animation does at its end; an animation that a later press overtook never gets there.
void CollapseToggle::Settle() {
    // Companions come back only here when folding, so they do not appear beside a panel that is
    // still large.
    if (!expanded)
        ShowCompanions(true);
    if (ui::Element* arrow = Part(parts.arrow))
        arrow->SetInlineStyle("rotate", expanded ? "180deg" : "0deg");
    if (settled)
        settled(expanded);
}

// One animation at a time: a new press takes over from wherever the last one had got to, so that the end of the last
// press decides what shows.
void CollapseToggle::Toggle() {
    if (!HasAllParts())
        return;
    // The report carries the state before the press: opening a folded panel sends false.
    const bool old = std::exchange(expanded, !expanded);
    if (reporter)
        reporter->ReportToggle(kReport, old);
    ui::Element* panel = Part(parts.panel);
    panel->SetClass(kCollapsedClass, !expanded);
    if (expanded)
        ShowCompanions(false);
    const float target = heights(expanded);
    const float height = panel->LayoutRect().height;
    // Without a finite layout height there is nothing to start from, so the panel goes straight to
    // the target.
    const float start = std::isfinite(height) ? height : target;
    // Differences below half a pixel are not animated: 300 to 299.7 takes no time, 300 to 120 the
    // full duration.
    const Seconds duration = std::abs(target - start) < 0.5f ? Seconds(0) : kDuration;
    RunFrameTween(
        animation, duration,
        [this, start, target](float share) {
            // The last step sets the target itself, free of rounding. From 100 to 300, a share of
            // 0.25 gives 150.
            if (ui::Element* moved = Part(parts.panel))
                moved->SetHeight(ui::Length::Px(share >= 1 ? target : start + (target - start) * share));
        },
        [this] { Settle(); });
}

} // namespace soma

/*
 * Attach() records the element's laid-out box as the origin, and Play() runs from that box to the
 * target by writing left, top, width and height each frame. When there is no layout yet, either of
 * them leaves a scheduled item that takes the origin later.
 */
#include "ui/element_box_tween.h"

#include "ui/frame_tween.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace soma {

void ElementBoxTween::Attach(ui::Element* target) {
    Stop();
    element = Handle<ui::Element>(target);
    origin.reset();
    if (target && !TakeOrigin())
        waiting = target->Schedule([this] { TakeOrigin(); });
}

bool ElementBoxTween::TakeOrigin() {
    const ui::Element* target = element.Get();
    if (!target)
        return false;
    const Rect box = target->LayoutRect();
    // A box with any part not finite is one that has not been laid out; as an origin it would
    // spoil every step computed from it.
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return false;
    origin = ElementBox{{box.x, box.y}, {box.width, box.height}};
    return true;
}

void ElementBoxTween::Stop() {
    running = {};
    // Only a waiting play is cancelled. A wait that Attach() began just to take the origin goes
    // on, so a later Play() can still use it.
    if (std::exchange(playWaiting, false))
        waiting = {};
}

void ElementBoxTween::Play(std::function<void()> finished) {
    ui::Element* target = element.Get();
    if (!target)
        return;
    Stop();
    waiting = {};
    if (origin || TakeOrigin()) {
        Run(std::move(finished));
        return;
    }
    // Not laid out yet, as right after it was first displayed: the origin comes with the next layout.
    playWaiting = true;
    waiting = target->Schedule([this, finished = std::move(finished)]() mutable {
        playWaiting = false;
        if (TakeOrigin())
            Run(std::move(finished));
    });
}

void ElementBoxTween::Apply(const ElementBox& box) {
    ui::Element* target = element.Get();
    if (!target)
        return;
    target->SetInlineStyle("left", fmt::format("{}px", box.position.x));
    target->SetInlineStyle("top", fmt::format("{}px", box.position.y));
    target->SetWidth(ui::Length::Px(box.size.x));
    target->SetHeight(ui::Length::Px(box.size.y));
}

void ElementBoxTween::Run(std::function<void()> finished) {
    // Start and end are fixed when the run begins, so a SetTarget() during it counts from the next
    // play. From left 10 to 110, a share of 0.25 gives 35.
    RunFrameTween(
        running, duration,
        [this, start = *origin, end = target](float share) {
            Apply(share >= 1 ? end
                             : ElementBox{start.position + (end.position - start.position) * share,
                                          start.size + (end.size - start.size) * share});
        },
        std::move(finished));
}

} // namespace soma

#include "ui/element_box_tween.h"

#include "engine/core/main_loop.h"

#include <fmt/format.h>

#include <algorithm>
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
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return false;
    origin = ElementBox{{box.x, box.y}, {box.width, box.height}};
    return true;
}

void ElementBoxTween::Stop() {
    running = {};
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
    const ElementBox start = *origin;
    const ElementBox end = target;
    Apply(start);
    MainLoop* loop = MainLoop::Find();
    if (!loop || duration <= Seconds(0)) {
        Apply(end);
        if (finished)
            finished();
        return;
    }
    running =
        loop->On(FramePhase::Update, [this, loop, start, end, elapsed = 0.0, finished = std::move(finished)]() mutable {
            if (!element) {
                running = {};
                return;
            }
            elapsed += loop->Time().deltaTime;
            const float t = static_cast<float>(std::clamp(elapsed / duration.count(), 0.0, 1.0));
            if (t < 1) {
                Apply({start.position + (end.position - start.position) * t, start.size + (end.size - start.size) * t});
                return;
            }
            // The handler goes with the connection: what it needs is taken first.
            std::function<void()> done = std::move(finished);
            running = {};
            Apply(end);
            if (done)
                done();
        });
}

} // namespace soma

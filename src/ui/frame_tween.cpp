/*
 * Drives a timed animation from the main loop's Update phase, with the run's state held in the
 * connected handler.
 */
#include "ui/frame_tween.h"

#include "engine/core/main_loop.h"

#include <algorithm>

namespace soma {

void RunFrameTween(Connection& slot, Seconds duration, std::function<void(float)> step, std::function<void()> finished,
                   Seconds headStart) {
    // Any earlier run in the slot ends here, even when the new one completes at once below.
    slot = {};
    MainLoop* loop = MainLoop::Find();
    if (!loop || duration <= Seconds(0)) {
        step(1);
        if (finished)
            finished();
        return;
    }
    const auto share = [duration](double elapsed) {
        return static_cast<float>(std::clamp(elapsed / duration.count(), 0.0, 1.0));
    };
    double elapsed = headStart.count();
    // With a head start of 0.5 s in a 2 s run, this first call gets 0.25.
    step(share(elapsed));
    slot = loop->On(FramePhase::Update,
                    [&slot, loop, share, elapsed, step = std::move(step), finished = std::move(finished)]() mutable {
                        elapsed += loop->Time().deltaTime;
                        if (const float t = share(elapsed); t < 1) {
                            step(t);
                            return;
                        }
                        // The handler goes with its connection: what it needs is taken first.
                        const auto last = std::move(step);
                        const auto done = std::move(finished);
                        // Cleared before the callbacks, so that either may start a new run in the
                        // same slot without losing it afterwards.
                        slot = {};
                        last(1);
                        if (done)
                            done();
                    });
}

} // namespace soma

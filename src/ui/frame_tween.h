// One run of a share from 0 to 1 over a duration, by the frames' scaled time, which every animation of the interface
// shares: `step` gets the share of each frame, the last one exactly 1, and then `finished` runs. The run may start
// some way in, so that its first frame already moves. Without a main loop, or with no duration, the last step and the
// end come at once. `slot` holds the run and must outlive it: giving it another run, or clearing it, stops this one
// before its end. Main thread only.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"

#include <functional>

namespace soma {

void RunFrameTween(Connection& slot, Seconds duration, std::function<void(float share)> step,
                   std::function<void()> finished = {}, Seconds headStart = Seconds(0));

} // namespace soma

#pragma once

#include "engine/core/main_loop.h"
#include "engine/core/task.h"

namespace soma {

// Runs the frames of a loop whose clock is driven by hand, and keeps what is logged meanwhile.
class FrameDriver {
public:
    static constexpr Seconds kFrame{1.0 / 60};

    FrameDriver(MainLoop& loop, ManualClock& clock);

    // Frames of a sixtieth of a second, without waiting for workers or the network.
    void RunFrames(int count = 1);
    void RunFor(Seconds duration);

    // Runs frames until the condition holds. While background work is under way the clock stands still, so that a slow
    // machine causes no time-outs. Throws when the limit has passed on the clock, or a minute without progress.
    void RunUntil(const std::function<bool()>& condition, Seconds limit = 60s);
    void FinishBackgroundWork();

    template <class T>
    T Await(Task<T> task, Seconds limit = 60s) {
        RunUntil([&] { return task.IsDone(); }, limit);
        return task.Result();
    }

    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    MainLoop& drivenLoop;
    ManualClock& drivenClock;
    Connection logging;
};

struct ManualLoop {
    ManualClock clock;
    MainLoop loop{clock};
};

// A loop of its own with such a driver, for tests that need no window. If tasks are still waiting when the test ends,
// call loop.AbandonWork() before destroying what they refer to.
struct TestLoop : ManualLoop, FrameDriver {
    TestLoop() : FrameDriver(loop, clock) {}
};

} // namespace soma

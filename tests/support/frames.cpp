/*
 * Steps a main loop by advancing its manual clock one frame at a time, and sorts its log lines by
 * severity. Waiting for a condition uses two clocks: the manual one for the limit, the system's
 * for a hang.
 */
#include "tests/support/frames.h"

namespace soma {

FrameDriver::FrameDriver(MainLoop& loop, ManualClock& clock) : drivenLoop(loop), drivenClock(clock) {
    logging = loop.logged.Connect([this](LogSeverity severity, std::string_view line) {
        // The severity is the index, so this order must match the enum's.
        std::vector<std::string>* lists[] = {&infos, &warnings, &errors};
        lists[static_cast<int>(severity)]->emplace_back(line);
    });
}

void FrameDriver::RunFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        drivenClock.Advance(kFrame);
        drivenLoop.RunFrame();
    }
}

void FrameDriver::RunFor(Seconds duration) {
    // Part of a frame counts as a whole one: 0.51 s is 30.6 frames, so 31 run. The small
    // subtraction keeps a rounding error from turning 30 into 31.
    RunFrames(static_cast<int>(std::ceil(duration / kFrame - 1e-6)));
}

void FrameDriver::RunUntil(const std::function<bool()>& condition, Seconds limit) {
    const Seconds deadline = drivenClock.Now() + limit;
    SystemClock sinceClockMoved;
    while (!condition()) {
        if (drivenClock.Now() >= deadline || sinceClockMoved.Now() > 1min)
            throw std::runtime_error("What the test waits for did not happen");
        // Here the frame runs without advancing the clock, so the real-time minute is what ends a
        // wait on stuck work.
        if (drivenLoop.HasBackgroundWork()) {
            drivenLoop.WaitForPost(2ms);
            drivenLoop.RunFrame();
        } else {
            RunFrames();
            sinceClockMoved = {};
        }
    }
}

void FrameDriver::FinishBackgroundWork() {
    RunUntil([this] { return !drivenLoop.HasBackgroundWork(); });
}

} // namespace soma

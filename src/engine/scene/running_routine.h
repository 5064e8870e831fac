#pragma once

#include "engine/core/main_loop.h"
#include "engine/scene/routine.h"

namespace soma {

// A started routine, with the routines it has entered and what it waits for. The scene steps it.
class RunningRoutine {
public:
    RunningRoutine(Routine routine, const FrameTime& time);

    bool IsRunning() const { return !stopped; }
    bool IsDue(FramePhase phase) const;

    // Runs to the next wait. A failure is logged and ends the routine.
    void Step();
    void Stop();

private:
    const FrameTime& time;
    std::vector<Routine> stack;
    RoutineWait wait;
    FrameTime waitStart;
    bool stepping = false;
    bool stopped = false;
};

} // namespace soma

/*
 * Runs a coroutine in steps, as a stack of nested routines of which the top one is resumed. Step
 * goes on until a routine yields something to wait for and notes the time; IsDue later compares
 * that with the live clock, which is held by reference.
 */
#include "engine/scene/running_routine.h"

namespace soma {

namespace {

// The extra microsecond absorbs rounding: a delay of 0.5 s counts as over after 0.4999995 s, not
// one frame later.
bool HasPassed(Seconds delay, double start, double now) {
    return Seconds(now - start) + 1us >= delay;
}

} // namespace

RunningRoutine::RunningRoutine(Routine routine, const FrameTime& time) : time(time) {
    stack.push_back(std::move(routine));
}

bool RunningRoutine::IsDue(FramePhase phase) const {
    if (stopped)
        return false;
    if (std::holds_alternative<WaitForEndOfFrame>(wait))
        return phase == FramePhase::EndOfFrame;
    // Apart from the end of the frame, no wait is over in the frame in which it began.
    if (phase != FramePhase::Routines || time.frameCount == waitStart.frameCount)
        return false;
    if (const auto* delay = std::get_if<WaitFor>(&wait))
        return HasPassed(delay->scaledTime, waitStart.time, time.time);
    if (const auto* delay = std::get_if<WaitForRealTime>(&wait))
        return HasPassed(delay->time, waitStart.unscaledTime, time.unscaledTime);
    const auto* task = std::get_if<Task<>>(&wait);
    return !task || !task->IsRunning();
}

void RunningRoutine::Step() {
    stepping = true;
    while (!stopped) {
        const auto coroutine = stack.back().coroutine;
        coroutine.resume();
        Routine::Promise& promise = coroutine.promise();
        if (promise.failure) {
            LogError("A routine failed: {}", DescribeFailure(promise.failure));
            // This ends the enclosing routines too; they cannot catch the failure of an inner one.
            stopped = true;
        } else if (coroutine.done()) {
            stack.pop_back();
            stopped = stopped || stack.empty();
        } else if (auto* inner = std::get_if<Routine>(&promise.wait)) {
            // The loop goes round at once, so entering an inner routine or returning from it costs
            // no frame.
            stack.push_back(std::move(*inner));
        } else {
            wait = std::move(promise.wait);
            waitStart = time;
            break;
        }
    }
    stepping = false;
    if (stopped)
        Stop();
}

void RunningRoutine::Stop() {
    stopped = true;
    // A coroutine must not be destroyed while it runs. Step calls this again once it has
    // suspended.
    if (stepping)
        return;
    // The innermost goes first, as nested calls unwind. The member is emptied beforehand, so a
    // destructor that calls Stop again finds nothing left.
    for (auto entered = std::exchange(stack, {}); !entered.empty();)
        entered.pop_back();
}

bool RoutineHandle::IsRunning() const {
    const auto running = routine.lock();
    return running && running->IsRunning();
}

void RoutineHandle::Stop() const {
    if (const auto running = routine.lock())
        running->Stop();
}

} // namespace soma

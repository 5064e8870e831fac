#pragma once

#include "engine/core/clock.h"
#include "engine/core/task.h"

namespace soma {

// What a routine can `co_yield`, besides another routine (which it runs to its end) and a Task<>.
struct NextStep {};
struct WaitFor {
    Seconds scaledTime;
};
struct WaitForRealTime {
    Seconds time;
};
struct WaitForEndOfFrame {};

// A timed sequence, such as a fade or a camera move, that Component::StartRoutine runs one step a frame. Unlike a task
// it has no result and can be stopped between any two steps, which destroys its locals.
class [[nodiscard]] Routine {
public:
    struct Promise;

    Routine(Routine&& other) noexcept : coroutine(std::exchange(other.coroutine, nullptr)) {}
    Routine& operator=(Routine other) noexcept {
        std::swap(coroutine, other.coroutine);
        return *this;
    }
    ~Routine() {
        if (coroutine)
            coroutine.destroy();
    }

private:
    friend class RunningRoutine;

    explicit Routine(std::coroutine_handle<Promise> coroutine) : coroutine(coroutine) {}

    std::coroutine_handle<Promise> coroutine;
};

using RoutineWait = std::variant<NextStep, WaitFor, WaitForRealTime, WaitForEndOfFrame, Task<>, Routine>;

struct Routine::Promise {
    Routine get_return_object() { return Routine(std::coroutine_handle<Promise>::from_promise(*this)); }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(RoutineWait next) {
        wait = std::move(next);
        return {};
    }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    RoutineWait wait;
    std::exception_ptr failure;
};

class RunningRoutine;

// Refers to a started routine. Dropping it leaves the routine running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RunningRoutine> routine) : routine(std::move(routine)) {}

    bool IsRunning() const;
    // A routine that stops itself runs on to its next `co_yield`.
    void Stop() const;

private:
    std::weak_ptr<RunningRoutine> routine;
};

} // namespace soma

template <class... Parameters>
struct std::coroutine_traits<soma::Routine, Parameters...> {
    static_assert(soma::detail::kSafeParameters<Parameters...>, "A routine takes its parameters by value");
    using promise_type = soma::Routine::Promise;
};

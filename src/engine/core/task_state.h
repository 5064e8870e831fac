// The machinery behind Task. Include "engine/core/task.h".
#pragma once

#include "engine/core/object.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <variant>
#include <vector>

namespace soma {

// The outcome of a task and those who wait for it.
class TaskOutcome {
public:
    TaskOutcome() = default;
    TaskOutcome(const TaskOutcome&) = delete;
    // Logs a failure that nobody has looked at.
    ~TaskOutcome();

    bool IsDone() const { return done; }
    bool IsCancelled() const { return cancelled; }
    bool HasFailure() const { return failure != nullptr; }
    std::exception_ptr ObserveFailure();

    void WhenDone(std::function<void()> waiter);
    // Settles the task, with a failure or without, and runs the waiters. Only the first call counts.
    void Finish(std::exception_ptr error);

private:
    bool done = false;
    bool cancelled = false;
    bool observed = false;
    std::exception_ptr failure;
    std::vector<std::function<void()>> waiters;
};

template <class T>
struct TaskState : TaskOutcome {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

// The part of a running coroutine that does not depend on its result: its owner and its right to resume.
class TaskFrame {
public:
    TaskFrame(const TaskFrame&) = delete;

    // Destroys every waiting coroutine of this thread without resuming it.
    static void AbandonAll();

    // A function that resumes the coroutine, unless it or its owner is gone by then.
    std::function<void()> Resumer();

    // Frees the coroutine, then settles its task.
    void Finish();

protected:
    TaskFrame(std::coroutine_handle<> coroutine, std::shared_ptr<TaskOutcome> outcome, const Object* owner);
    ~TaskFrame();

    std::shared_ptr<TaskOutcome> outcome;
    std::exception_ptr failure;

private:
    void HoldOwner();
    void Resume();

    std::uint64_t id;
    std::coroutine_handle<> coroutine;
    const Object* owner;
    std::shared_ptr<const detail::Lifetime> ownerLifetime;
    std::shared_ptr<const Object> heldOwner;
    bool abandoned = false;
};

} // namespace soma

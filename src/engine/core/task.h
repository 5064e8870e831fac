#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/task_state.h"

#include <span>
#include <string_view>

namespace soma {

// The result of a coroutine of the main thread.
//
// The coroutine runs at once, until it waits for something that is not done. A task is a shared reference: it may be
// copied, awaited by several, or dropped, in which case the coroutine goes on and a failure is logged. Waiters resume
// inside the call that completes it.
//
// The compiler holds coroutines to two rules: they take their parameters by value, and a member coroutine belongs to
// an Object, which it keeps alive. A lambda's captures are not kept alive: whoever calls a capturing lambda coroutine
// holds the lambda until its task is done.
template <class T = void>
class Task {
public:
    // No task at all, as in a field that remembers a running load. Only IsValid and IsRunning may be asked of it.
    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> state) : state(std::move(state)) {}

    bool IsValid() const { return state != nullptr; }
    bool IsRunning() const { return state && !state->IsDone(); }
    bool IsDone() const { return state->IsDone(); }
    bool Succeeded() const { return IsDone() && !state->HasFailure(); }
    bool IsCancelled() const { return state->IsCancelled(); }
    bool Failed() const { return state->HasFailure() && !IsCancelled(); }

    // What the task ended with, a cancellation included; null otherwise. Asking counts as handling it.
    std::exception_ptr Failure() const { return state->ObserveFailure(); }

    // The value of a task that is done, or its exception. A value that cannot be copied goes to the first who asks.
    T Result() const {
        if (!IsDone())
            throw std::logic_error("The task is still running");
        if (const auto failure = Failure())
            std::rethrow_exception(failure);
        if constexpr (std::is_copy_constructible_v<T>)
            return *state->value;
        else if constexpr (!std::is_void_v<T>)
            return std::move(*state->value);
    }

    // Calls the function when the task ends in any way; at once if it has.
    void WhenDone(std::function<void()> waiter) const { state->WhenDone(std::move(waiter)); }

    bool operator==(const Task&) const = default;

    // The awaiter holds a copy, so a field may be awaited and meanwhile given another task.
    auto operator co_await() const { return Awaiter{*this}; }

private:
    struct Awaiter {
        Task task;

        bool await_ready() const { return task.IsDone(); }
        template <std::derived_from<TaskFrame> Promise>
        void await_suspend(std::coroutine_handle<Promise> waiter) const {
            task.WhenDone(waiter.promise().Resumer());
        }
        T await_resume() const { return task.Result(); }
    };

    std::shared_ptr<TaskState<T>> state;
};

// A task that is completed by hand. Copies share it. The first completion counts; each says whether it was the first.
template <class T = void>
class TaskCompletionSource {
public:
    Task<T> GetTask() const { return Task<T>(state); }

    // Takes the value; nothing for a Task<>.
    template <class... Value>
    bool SetResult(Value&&... value) const {
        if (!state->IsDone())
            state->value.emplace(std::forward<Value>(value)...);
        return SetFailure(nullptr);
    }

    bool SetFailure(std::exception_ptr failure) const {
        const auto held = state; // A waiter may destroy this source.
        const bool first = !held->IsDone();
        held->Finish(std::move(failure));
        return first;
    }

    bool SetCancelled() const { return SetFailure(std::make_exception_ptr(OperationCancelled())); }

private:
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
};

template <class T>
Task<T> CompletedTask(T value) {
    TaskCompletionSource<T> source;
    source.SetResult(std::move(value));
    return source.GetTask();
}

inline Task<> CompletedTask() {
    TaskCompletionSource<> source;
    source.SetResult();
    return source.GetTask();
}

namespace detail {

template <class T>
inline constexpr bool kBorrows = std::is_reference_v<T>;
template <>
inline constexpr bool kBorrows<std::string_view> = true;
template <class T, std::size_t Extent>
inline constexpr bool kBorrows<std::span<T, Extent>> = true;

// The type of a lambda is still incomplete inside its own body; any other class is complete inside its members.
template <class T>
concept MayOwnCoroutine = !requires { sizeof(T); } || std::derived_from<T, Object>;

template <class... Parameters>
inline constexpr bool kSafeParameters = (!kBorrows<Parameters> && ...);
template <class Self, class... Parameters>
inline constexpr bool kSafeParameters<Self&, Parameters...> = MayOwnCoroutine<Self> && (!kBorrows<Parameters> && ...);

template <class T>
struct TaskReturn {
    void return_value(T value) { state->value.emplace(std::move(value)); }
    TaskState<T>* state = nullptr;
};

template <>
struct TaskReturn<void> {
    void return_void() {}
    TaskState<void>* state = nullptr;
};

template <class T>
class TaskPromise : public TaskFrame, public TaskReturn<T> {
public:
    TaskPromise() : TaskPromise(OwnedBy{nullptr}) {}
    template <std::derived_from<Object> Owner, class... Rest>
    explicit TaskPromise(Owner& owner, Rest&...) : TaskPromise(OwnedBy{&owner}) {}

    Task<T> get_return_object() { return Task<T>(std::static_pointer_cast<TaskState<T>>(outcome)); }
    std::suspend_never initial_suspend() { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }

    auto final_suspend() noexcept {
        struct Finisher : std::suspend_always {
            void await_suspend(std::coroutine_handle<TaskPromise> self) noexcept { self.promise().Finish(); }
        };
        return Finisher{};
    }

private:
    struct OwnedBy {
        const Object* owner;
    };

    explicit TaskPromise(OwnedBy by)
        : TaskFrame(std::coroutine_handle<TaskPromise>::from_promise(*this), std::make_shared<TaskState<T>>(),
                    by.owner) {
        this->state = static_cast<TaskState<T>*>(outcome.get());
    }
};

} // namespace detail

} // namespace soma

template <class T, class... Parameters>
struct std::coroutine_traits<soma::Task<T>, Parameters...> {
    static_assert(soma::detail::kSafeParameters<Parameters...>,
                  "A coroutine takes its parameters by value, and a class with member coroutines derives from Object");
    using promise_type = soma::detail::TaskPromise<T>;
};

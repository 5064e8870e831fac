// What a task can wait for. Each wait throws OperationCancelled as soon as its token is cancelled.
#pragma once

#include "engine/core/main_loop.h"
#include "engine/core/task.h"

namespace soma {

// Waits on the engine's clock, whatever the time scale.
Task<> Delay(Seconds delay, CancellationToken token = {});

// Resumes before the update of a later frame.
Task<> NextFrame(CancellationToken token = {});

// Resumes when the current frame has been drawn.
Task<> EndOfFrame(CancellationToken token = {});

// Asks the condition now, and then once a frame.
Task<> WaitUntil(std::function<bool()> condition, CancellationToken token = {});

// Waits for work that is shared with others: the token ends this wait and leaves the work running.
template <class T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    const TaskCompletionSource<> ended;
    task.WhenDone([ended] { ended.SetResult(); });
    const Connection cancellation = token.OnCancel([ended] { ended.SetCancelled(); });
    co_await ended.GetTask();
    co_return task.Result();
}

// Gives the index of the first task to end, in whatever way.
template <class... T>
Task<std::size_t> WhenAny(const Task<T>&... tasks) {
    const TaskCompletionSource<std::size_t> first;
    std::size_t index = 0;
    (tasks.WhenDone([first, index = index++] { first.SetResult(index); }), ...);
    return first.GetTask();
}

// Waits until all have ended, then throws the first failure, or else a cancellation. The tasks keep their results.
template <class T>
Task<> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr failure;
    bool cancelled = false;
    for (const Task<T>& task : tasks) {
        co_await WhenAny(task);
        cancelled = cancelled || task.IsCancelled();
        if (const auto error = task.Failure(); task.Failed() && !failure)
            failure = error;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (cancelled)
        throw OperationCancelled();
}

// Runs the function on a worker and delivers its result or exception on the main thread. It must touch nothing that
// the main thread uses meanwhile, so capture by value.
template <class Function, class T = std::invoke_result_t<Function&>>
Task<T> RunOnWorker(Function function) {
    struct Job {
        Function function;
        std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
        std::exception_ptr failure;
    };
    const auto job = std::make_shared<Job>(std::move(function));
    const auto work = [job] {
        try {
            if constexpr (std::is_void_v<T>)
                job->function();
            else
                job->state->value.emplace(job->function());
        } catch (...) {
            job->failure = std::current_exception();
        }
    };
    MainLoop::Current().StartJob(work, [job] { job->state->Finish(job->failure); });
    return Task<T>(job->state);
}

// Receives the finished share of some work, from 0 to 1. It may be empty.
using ProgressCallback = std::function<void(float)>;

// A callback for any thread, whose reports reach the handler before the next update unless the owner is destroyed.
ProgressCallback PostedProgress(const Object& owner, ProgressCallback handler);

} // namespace soma

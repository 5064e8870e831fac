#include "engine/core/task_state.h"

#include "engine/core/cancellation.h"

#include <map>
#include <ranges>

namespace soma {

namespace {

// Waiters know a coroutine by its number, so they can never reach one that is gone.
thread_local std::map<std::uint64_t, TaskFrame*> runningFrames;
thread_local std::uint64_t lastFrameId = 0;

} // namespace

TaskOutcome::~TaskOutcome() {
    if (failure && !cancelled && !observed)
        LogError("A task that nobody awaited failed: {}", DescribeFailure(failure));
}

std::exception_ptr TaskOutcome::ObserveFailure() {
    observed = done;
    return failure;
}

void TaskOutcome::WhenDone(std::function<void()> waiter) {
    if (done)
        waiter();
    else
        waiters.push_back(std::move(waiter));
}

void TaskOutcome::Finish(std::exception_ptr error) {
    if (std::exchange(done, true))
        return;
    cancelled = IsCancellation(error);
    failure = std::move(error);
    for (const auto& waiter : std::exchange(waiters, {}))
        CallAndLogFailure(waiter);
}

TaskFrame::TaskFrame(std::coroutine_handle<> coroutine, std::shared_ptr<TaskOutcome> outcome, const Object* owner)
    : outcome(std::move(outcome)),
      id(++lastFrameId),
      coroutine(coroutine),
      owner(owner),
      ownerLifetime(owner ? owner->lifetime : nullptr) {
    runningFrames.emplace(id, this);
    HoldOwner();
}

TaskFrame::~TaskFrame() {
    runningFrames.erase(id);
}

void TaskFrame::AbandonAll() {
    while (!runningFrames.empty()) {
        // Destructors of locals may complete what another coroutine waits for, so all are barred before any goes.
        const auto frames = runningFrames;
        for (const auto& entry : frames)
            entry.second->abandoned = true;
        for (auto entry = frames.rbegin(); entry != frames.rend(); ++entry) {
            const auto owner = entry->second->heldOwner;
            entry->second->coroutine.destroy();
        }
    }
}

std::function<void()> TaskFrame::Resumer() {
    HoldOwner();
    return [id = id] {
        if (const auto entry = runningFrames.find(id); entry != runningFrames.end())
            entry->second->Resume();
    };
}

void TaskFrame::Finish() {
    const auto finished = std::move(outcome);
    const auto error = std::move(failure);
    const auto keptOwner = std::move(heldOwner);
    coroutine.destroy();
    finished->Finish(error);
}

// Tried again at every step, because a task that a constructor starts finds its owner not yet shared.
void TaskFrame::HoldOwner() {
    if (owner && !heldOwner && !ownerLifetime->deleted)
        heldOwner = owner->weak_from_this().lock();
}

void TaskFrame::Resume() {
    if (abandoned)
        return;
    HoldOwner();
    if (ownerLifetime && ownerLifetime->deleted) {
        failure = std::make_exception_ptr(OperationCancelled());
        Finish();
    } else {
        coroutine.resume();
    }
}

} // namespace soma

/*
 * Checks the coroutine tasks: when they run and resume, who keeps them alive, how cancellation and
 * failure travel, and what is logged. A test clock and loop advance time frame by frame, while
 * completion sources let a test finish a wait at a chosen moment. A counter object, whose
 * coroutine writes to its own member after waiting, shows whether a task was resumed.
 */
#include "engine/core/waits.h"
#include "tests/support/frames.h"

#include <thread>

namespace soma {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct Tasks : testing::Test, TestLoop {};

struct Counter : Object {
    // The line after the wait uses this object, so the object must still exist when the task
    // resumes.
    Task<int> AddAfter(Task<int> amount) {
        total.push_back(co_await amount);
        co_return total.back();
    }

    std::vector<int> total;
};

// The message is taken by value so that it lives in the coroutine's frame during the delay.
Task<> FailAfter(Seconds delay, std::string message) {
    co_await Delay(delay);
    throw std::runtime_error(message);
}

TEST_F(Tasks, RunAtOnceAndResumeEveryWaiterInOrder) {
    const auto counter = std::make_shared<Counter>();
    EXPECT_EQ(counter->AddAfter(CompletedTask(1)).Result(), 1);

    const TaskCompletionSource<int> source;
    const Task<int> first = counter->AddAfter(source.GetTask());
    counter->AddAfter(first);
    counter->AddAfter(first);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(source.SetResult(7));
    EXPECT_FALSE(source.SetResult(8));
    // The 1 comes from the completed task, the first 7 from the source, and the other two from the
    // tasks waiting on that result.
    EXPECT_THAT(counter->total, ElementsAre(1, 7, 7, 7));
}

TEST_F(Tasks, KeepTheirOwnerAliveWhileTheyWait) {
    auto counter = std::make_shared<Counter>();
    const std::weak_ptr<Counter> watch = counter;
    const TaskCompletionSource<int> source;
    const Task<int> task = counter->AddAfter(source.GetTask());

    // The waiting task now holds the last reference to the counter, and lets go of it when it
    // finishes, although the task itself is still held here.
    counter.reset();
    EXPECT_FALSE(watch.expired());
    source.SetResult(3);
    EXPECT_EQ(task.Result(), 3);
    EXPECT_TRUE(watch.expired());
}

TEST_F(Tasks, AreCancelledWhenAnOwnerThatIsNotSharedIsDeleted) {
    // A unique owner cannot be kept alive by the task, so the wait ends in a cancellation and the
    // deleted counter is not touched.
    auto counter = std::make_unique<Counter>();
    const TaskCompletionSource<int> source;
    const Task<int> task = counter->AddAfter(source.GetTask());
    counter.reset();
    source.SetResult(3);
    EXPECT_TRUE(task.IsCancelled());
}

TEST_F(Tasks, LogOnlyFailuresThatNobodySaw) {
    CancellationSource source;
    Delay(1s, source.Token());
    source.Cancel();
    FailAfter(0s, "dropped");
    EXPECT_THROW(Await(FailAfter(1s, "awaited")), std::runtime_error);
    // The cancelled delay is no failure, and the awaited one reached its caller; only the dropped
    // one is logged.
    EXPECT_THAT(errors, ElementsAre(HasSubstr("dropped")));
}

TEST_F(Tasks, ACancellationPassesEveryCatchOfFailuresAndIsNeverLogged) {
    CancellationSource source;
    bool caughtAsFailure = false;
    // Token and pointer are parameters, not captures: the closure is gone after this statement,
    // while the coroutine still waits.
    const Task<> guarded = [](CancellationToken token, bool* caught) -> Task<> {
        try {
            co_await Delay(1s, token);
        } catch (const std::exception&) {
            *caught = true;
        }
    }(source.Token(), &caughtAsFailure);
    source.Cancel();
    EXPECT_TRUE(guarded.IsCancelled());
    EXPECT_FALSE(caughtAsFailure);
    EXPECT_THROW(guarded.Result(), OperationCancelled);

    // A handler that the engine calls may end its work by a cancellation too.
    CallAndLogFailure([] { throw OperationCancelled(); });
    CallAndLogFailure([] { throw std::runtime_error("handler"); });
    EXPECT_THAT(errors, ElementsAre(HasSubstr("handler")));
}

TEST_F(Tasks, AreFreedWithoutResumingWhenTheLoopShutsDown) {
    auto counter = std::make_shared<Counter>();
    const std::weak_ptr<Counter> watch = counter;
    const TaskCompletionSource<int> source;
    counter->AddAfter(source.GetTask());
    [](TaskCompletionSource<int> source) -> Task<> {
        // Destroying this coroutine's frame completes the source that the counter waits on. Even
        // so the counter must not resume, so its total stays empty.
        const Connection completesWhenDestroyed([source] { source.SetResult(1); });
        co_await Delay(1h);
    }(source);

    loop.AbandonWork();
    EXPECT_THAT(counter->total, IsEmpty());
    counter.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Tasks, DelaysFollowTheClockAndLinkedTokens) {
    // Scaled time stands still, so the delays below can only end by following unscaled time.
    loop.SetTimeScale(0);
    CancellationSource outer;
    CancellationSource linked = CancellationSource::Linked({outer.Token(), {}});
    CancellationSource timed;
    timed.CancelAfter(2s);
    const Task<> plain = Delay(1s), stopped = Delay(1h, linked.Token()), expired = Delay(1h, timed.Token());

    RunFrames(59);
    EXPECT_TRUE(plain.IsRunning());
    // The sixtieth frame completes the second.
    RunFrames();
    EXPECT_TRUE(plain.Succeeded());
    outer.Cancel();
    EXPECT_TRUE(stopped.IsCancelled());
    EXPECT_TRUE(expired.IsRunning());
    RunFor(1s);
    EXPECT_TRUE(expired.IsCancelled());
    // A token that is already cancelled wins over a delay that is already over.
    EXPECT_TRUE(Delay(0s, outer.Token()).IsCancelled());
}

TEST_F(Tasks, RenewingASourceCancelsOnlyEarlierWork) {
    CancellationSource source;
    const Task<> shared = Delay(1s);
    const Task<> first = WithCancellation(shared, source.Renew());
    // Renewing cancels the token given out before, and with it the first wrapper; the shared delay
    // goes on, so the second can finish.
    const Task<> second = WithCancellation(shared, source.Renew());
    EXPECT_TRUE(first.IsCancelled());
    Await(second);
}

TEST_F(Tasks, WhenAllWaitsForEveryoneAndPrefersAFailureToACancellation) {
    CancellationSource source;
    const Task<> slow = Delay(3s);
    const Task<> all = WhenAll(std::vector{Delay(1h, source.Token()), FailAfter(1s, "a"), FailAfter(0s, "b"), slow});
    // Index 1 is the two-second delay: both failures have happened by then, but the combined task
    // still waits for the slow one.
    EXPECT_EQ(Await(WhenAny(all, Delay(2s))), 1u);
    source.Cancel();
    EXPECT_TRUE(all.IsRunning());
    Await(slow);
    // "b" failed earlier, but "a" stands earlier in the list. The cancelled delay stands before
    // both and still gives way to a failure.
    EXPECT_EQ(DescribeFailure(all.Failure()), "a");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Tasks, WorkersDeliverResultsProgressAndFailuresOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    auto owner = std::make_shared<Object>();
    std::vector<float> reports;
    const ProgressCallback progress = PostedProgress(*owner, [&](float value) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        reports.push_back(value);
    });

    const auto work = [progress] {
        progress(0.5f);
        // The result can only be moved, so it must reach the awaiting side without a copy.
        return std::make_unique<std::thread::id>(std::this_thread::get_id());
    };
    EXPECT_NE(*Await(RunOnWorker(work)), mainThread);
    EXPECT_THROW(Await(RunOnWorker([] { throw std::range_error("bad"); })), std::range_error);
    // This report is still queued when its owner goes, so the frame that follows drops it.
    progress(1);
    owner.reset();
    RunFrames();
    EXPECT_THAT(reports, ElementsAre(0.5f));
}

} // namespace
} // namespace soma

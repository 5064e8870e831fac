/*
 * Drives the frames of a thread. RunFrame advances the time, raises the first phase, runs posted
 * calls and due timers, then raises the other phases; Run repeats this at the target rate until it
 * is told to quit. StartJob sends work to the pool and brings its completion back through the
 * mailbox, so that it runs inside a frame.
 */
#include "engine/core/main_loop.h"

#include "engine/core/task_state.h"
#include "engine/core/workers.h"

#include <atomic>
#include <csignal>

namespace soma {

namespace {

constexpr Seconds kLongestScaledFrame{1.0 / 3};

// Absorbs the rounding of sums of seconds, so that a timer is due when exactly its delay has passed.
constexpr Seconds kTimerTolerance = 1us;

// One pointer per thread, so Find gives null on a thread that has created no loop.
thread_local MainLoop* currentLoop = nullptr;
std::atomic<bool> quitSignalled = false;

} // namespace

// Loops nest: the one that was current is kept and put back by the destructor, so they must be
// destroyed in reverse order on the same thread.
MainLoop::MainLoop(Clock& clock)
    : clock(clock),
      outerLoop(std::exchange(currentLoop, this)),
      frameStart(clock.Now()),
      mailbox(std::make_unique<Mailbox>()) {}

MainLoop::~MainLoop() {
    // Comes before the old loop is put back, so code that runs while work is dropped still finds
    // this one.
    AbandonWork();
    currentLoop = outerLoop;
}

MainLoop& MainLoop::Current() {
    if (!currentLoop)
        throw std::logic_error("This thread has no main loop");
    return *currentLoop;
}

MainLoop* MainLoop::Find() {
    return currentLoop;
}

void MainLoop::QuitOnSignals() {
    // A signal handler may do very little, so it just sets a flag, which Run reads between frames.
    for (const int number : {SIGINT, SIGTERM})
        std::signal(number, [](int) { quitSignalled = true; });
}

int MainLoop::Run() {
    // Reading the flag also clears it, so a signal ends one run. Without a status from Quit, Run
    // returns 0.
    while (!exitStatus && !quitSignalled.exchange(false)) {
        const auto start = std::chrono::steady_clock::now();
        RunFrame();
        // Counts from the start of the frame: at 50 frames a second, a frame that took 5 ms sleeps
        // for 15 ms. An overlong frame does not sleep, and the next does not catch up.
        std::this_thread::sleep_until(start + Seconds(1.0 / targetFrameRate));
    }
    AnnounceQuit();
    return exitStatus.value_or(0);
}

void MainLoop::RunFrame() {
    AdvanceTime();
    phases.front().RaiseAndLogFailures();
    // The batch is taken before the first call runs, so what these calls post waits for the next
    // frame.
    for (const auto& call : mailbox->TakeAll())
        CallAndLogFailure(call);
    RunDueTimers();
    for (const Signal<>& phase : std::span(phases).subspan(1))
        phase.RaiseAndLogFailures();
}

void MainLoop::Quit(int status) {
    // The first status wins: Quit(1) followed by Quit(0) leaves 1.
    exitStatus = exitStatus.value_or(status);
}

void MainLoop::AnnounceQuit() {
    if (!std::exchange(quitAnnounced, true))
        quitting.RaiseAndLogFailures();
}

void MainLoop::AbandonWork() {
    // The workers go first because their jobs post to this loop, and the mailbox is emptied last
    // to catch what the earlier steps put there.
    workers.reset();
    TaskFrame::AbandonAll();
    // Leaves the map empty before the actions are destroyed, so an action that owns a timer's
    // Connection does not alter a map that is being cleared.
    std::exchange(*timers, {});
    mailbox->TakeAll();
}

Connection MainLoop::On(FramePhase phase, std::function<void()> handler) {
    return phases[static_cast<std::size_t>(phase)].Connect(std::move(handler));
}

Connection MainLoop::After(Seconds delay, std::function<void()> action) {
    // The rising id keeps timers due at the same moment apart and in the order in which they were
    // set.
    const TimerKey key{clock.Now() + delay, ++lastTimerId};
    timers->emplace(key, std::move(action));
    // The weak pointer lets the Connection outlive the loop. Cancelling a timer that has already
    // run finds no key and does nothing.
    return Connection([key, weak = std::weak_ptr(timers)] {
        if (const auto timers = weak.lock())
            timers->extract(key);
    });
}

void MainLoop::Post(std::function<void()> call) {
    mailbox->Put(std::move(call));
}

void MainLoop::StartJob(std::function<void()> job, std::function<void()> completion) {
    struct Work {
        std::function<void()> job;
        std::function<void()> completion;
        Connection claim;
    };
    if (!workers)
        workers = std::make_unique<WorkerPool>();
    // The claim travels with the work, so HasBackgroundWork stays true until the completion is
    // done. std::function needs a copyable callable, which sharing the work provides.
    auto work = std::make_shared<Work>(std::move(job), std::move(completion), BeginBackgroundWork());
    workers->Add([this, work = std::move(work)]() mutable {
        work->job();
        Post([work = std::move(work)] { work->completion(); });
    });
}

Connection MainLoop::BeginBackgroundWork() {
    return Connection([claim = backgroundClaims] {});
}

bool MainLoop::HasBackgroundWork() const {
    // The loop itself holds one reference, so two open claims make a count of 3.
    return backgroundClaims.use_count() > 1;
}

void MainLoop::WaitForPost(Seconds limit) {
    mailbox->Wait(limit);
}

void MainLoop::SetFocused(bool value) {
    if (std::exchange(focused, value) != value)
        focusChanged.RaiseAndLogFailures(value);
}

void MainLoop::SetPaused(bool value) {
    if (std::exchange(paused, value) != value)
        pauseChanged.RaiseAndLogFailures(value);
}

void MainLoop::AdvanceTime() {
    const Seconds now = clock.Now();
    const Seconds elapsed = now - std::exchange(frameStart, now);
    // The cap applies before the scale: a frame of 0.5 s at timeScale 2 adds 0.667 s of scaled
    // time, but the full 0.5 s of unscaled time.
    const Seconds scaled = std::min(elapsed, kLongestScaledFrame) * timeScale;
    ++frameTime.frameCount;
    frameTime.time += scaled.count();
    frameTime.unscaledTime += elapsed.count();
    frameTime.deltaTime = static_cast<float>(scaled.count());
    frameTime.unscaledDeltaTime = static_cast<float>(elapsed.count());
}

void MainLoop::RunDueTimers() {
    // Timers that these actions set wait for the next frame, however short their delay.
    std::vector<TimerKey> due;
    // Collects keys without running anything, since an action may add or cancel timers and so
    // change the map. The keys are sorted by due time, so the first late one ends the search.
    for (const auto& [key, action] : *timers) {
        if (key.first > frameStart + kTimerTolerance)
            break;
        due.push_back(key);
    }
    // A timer that an earlier action cancelled is no longer found and is skipped. Extracting it
    // first means that it runs once, even if its action throws.
    for (const TimerKey& key : due)
        if (const auto timer = timers->extract(key))
            CallAndLogFailure(timer.mapped());
}

} // namespace soma

#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace soma {

class Mailbox;
class WorkerPool;

// The steps of a frame, in order. Posted calls and due timers run between Input and Update.
enum class FramePhase { Input, Update, Routines, LateUpdate, Ui, Draw, EndOfFrame, Destruction };

// The times of the current frame, in seconds. Scaled time follows the time scale, and takes a frame as at most a third
// of a second long so that a stall does not skip an animation.
struct FrameTime {
    std::uint64_t frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
};

// Runs the frames of the thread that made it, which is thereby the main thread. Only Post is for other threads.
class MainLoop {
public:
    explicit MainLoop(Clock& clock);
    ~MainLoop();

    // The loop of the calling thread, through which tasks wait. Current throws where Find gives null.
    static MainLoop& Current();
    static MainLoop* Find();

    // Makes SIGINT and SIGTERM end Run as Quit does.
    static void QuitOnSignals();

    // Runs frames at the target rate until Quit, raises `quitting`, and returns the exit status.
    int Run();
    void RunFrame();
    void Quit(int exitStatus = 0);
    bool IsQuitRequested() const { return exitStatus.has_value(); }

    // Raises `quitting` if that has not happened yet.
    void AnnounceQuit();

    // Waits for the jobs that workers have begun, then drops every waiting task, timer and posted call. Whatever those
    // refer to must still exist, so this comes before the services and the scene are destroyed.
    void AbandonWork();

    const Clock& GetClock() const { return clock; }
    const FrameTime& Time() const { return frameTime; }
    void SetTimeScale(float scale) { timeScale = scale; }
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = std::max(framesPerSecond, 1); }

    // Calls the handler in that phase of every frame. What it throws is logged.
    Connection On(FramePhase phase, std::function<void()> handler);

    // Calls the action once, in the first frame that begins when the delay has passed on the clock.
    Connection After(Seconds delay, std::function<void()> action);

    // Has the main thread make the call before its next update. For any thread.
    void Post(std::function<void()> call);

    // Runs the job on a worker, then the completion on the main thread, where both are also destroyed. The job must not
    // throw; RunOnWorker is the convenient form.
    void StartJob(std::function<void()> job, std::function<void()> completion);

    // Marks work that takes real time whatever the clock says, such as a job or a request, until the claim is dropped.
    // Whoever advances the clock by hand lets such work finish first.
    Connection BeginBackgroundWork();
    bool HasBackgroundWork() const;

    // Blocks until something is posted or that much real time has passed.
    void WaitForPost(Seconds limit);

    // The window reports these.
    void SetFocused(bool focused);
    void SetPaused(bool paused);
    bool IsFocused() const { return focused; }
    bool IsPaused() const { return paused; }

    Signal<bool> focusChanged;
    Signal<bool> pauseChanged;
    Signal<> quitting;
    Signal<LogSeverity, std::string_view> logged;

private:
    using TimerKey = std::pair<Seconds, std::uint64_t>;
    using Timers = std::map<TimerKey, std::function<void()>>;

    void AdvanceTime();
    void RunDueTimers();

    Clock& clock;
    MainLoop* outerLoop;
    FrameTime frameTime;
    Seconds frameStart;
    float timeScale = 1;
    int targetFrameRate = 60;
    bool focused = true;
    bool paused = false;
    bool quitAnnounced = false;
    std::optional<int> exitStatus;
    std::array<Signal<>, static_cast<std::size_t>(FramePhase::Destruction) + 1> phases;
    std::uint64_t lastTimerId = 0;
    std::shared_ptr<Timers> timers = std::make_shared<Timers>();
    std::shared_ptr<const bool> backgroundClaims = std::make_shared<bool>();
    std::unique_ptr<Mailbox> mailbox;
    std::unique_ptr<WorkerPool> workers;
};

} // namespace soma

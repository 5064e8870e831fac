#pragma once

#include "engine/core/container.h"
#include "engine/core/main_loop.h"
#include "services/analytics/event_reporter.h"

namespace soma {

class Preferences;

// Reports usage sessions and how long each activity ran in them. A pause of more than a minute ends the session; a
// shorter one is left out of the timers. A session that is killed while paused is reported at the next start.
class UsageTimeTracker final : public IStartable {
public:
    UsageTimeTracker(MainLoop& loop, Preferences& preferences, Lazy<IEventReporter> reporter);

    void Start() override;
    void SetTimer(UsageTimer timer, bool on);

private:
    struct Timer {
        std::optional<UtcTime> runningSince;
        double total = 0;
    };

    UtcTime Now() const { return loop.GetClock().UtcNow(); }
    void Accumulate(UtcTime until);
    void RestartRunningTimers();
    void StartSession();
    void EndSession(UtcTime time);
    void Pause();
    void Resume();
    void ReportSavedSession();
    void DeleteSavedSession();

    MainLoop& loop;
    Preferences& preferences;
    Lazy<IEventReporter> reporter;
    UtcTime sessionStart;
    std::optional<UtcTime> pauseTime;
    std::array<Timer, kUsageTimerCount> timers;
    Connections connections;
};

} // namespace soma

/*
 * Measures a session and its activity timers by the loop's clock and reports both through the
 * reporter. Losing focus or pausing saves the session to the preferences; coming back either
 * continues it or ends it and starts another. Start first reports a session left over in the
 * preferences, because that uses the same sessionStart and timers as the new one.
 */
#include "services/analytics/usage_time_tracker.h"

#include "engine/io/preferences.h"
#include "engine/text/dates.h"
#include "engine/text/numbers.h"

namespace soma {

namespace {

constexpr Seconds kLongestPause = 60s;
constexpr std::string_view kPendingPreference = "usage.pending";
constexpr std::string_view kStartPreference = "usage.start";
constexpr std::string_view kPausePreference = "usage.pause";
constexpr std::string_view kTotalPreferences[kUsageTimerCount] = {"usage.viewer", "usage.quiz", "usage.mode",
                                                                  "usage.layer"};

// The clock can be set back.
double SecondsBetween(UtcTime from, UtcTime to) {
    // A start at 12:00:10 and an end at 12:00:05 give 0, not -5.
    return std::max(Seconds(to - from).count(), 0.0);
}

std::optional<UtcTime> ParseTicks(std::string_view text) {
    const auto ticks = text::ParseInt64(text);
    return ticks ? FromTicks(*ticks) : std::nullopt;
}

} // namespace

UsageTimeTracker::UsageTimeTracker(MainLoop& loop, Preferences& preferences, Lazy<IEventReporter> reporter)
    : loop(loop), preferences(preferences), reporter(reporter) {}

void UsageTimeTracker::Start() {
    ReportSavedSession();
    StartSession();
    connections += loop.pauseChanged.Connect([this](bool paused) { paused ? Pause() : Resume(); });
    connections += loop.focusChanged.Connect([this](bool focused) { focused ? Resume() : Pause(); });
    connections += loop.quitting.Connect([this] { EndSession(Now()); });
}

void UsageTimeTracker::SetTimer(UsageTimer which, bool on) {
    Timer& timer = timers[static_cast<std::size_t>(which)];
    // Switching on a timer that already runs keeps its first start, so no time is lost or counted
    // twice.
    if (on && !timer.runningSince)
        timer.runningSince = Now();
    else if (!on && timer.runningSince)
        timer.total += SecondsBetween(*std::exchange(timer.runningSince, std::nullopt), Now());
}

// Moves the time run so far into the totals and lets the timers run on from until, so a second
// call with the same time adds nothing.
void UsageTimeTracker::Accumulate(UtcTime until) {
    for (Timer& timer : timers)
        if (timer.runningSince)
            timer.total += SecondsBetween(std::exchange(*timer.runningSince, until), until);
}

void UsageTimeTracker::RestartRunningTimers() {
    for (Timer& timer : timers)
        if (timer.runningSince)
            timer.runningSince = Now();
}

void UsageTimeTracker::StartSession() {
    sessionStart = Now();
    for (Timer& timer : timers)
        timer.total = 0;
    RestartRunningTimers();
    reporter->ReportSessionStarted();
}

void UsageTimeTracker::EndSession(UtcTime time) {
    Accumulate(time);
    // The duration runs from start to end, short pauses included, and is rounded down.
    SessionTotals totals{.duration = RoundToInt(std::floor(SecondsBetween(sessionStart, time)))};
    std::ranges::transform(timers, totals.timers.begin(), RoundToInt, &Timer::total);
    reporter->ReportSessionEnded(totals);
    DeleteSavedSession();
}

void UsageTimeTracker::Pause() {
    // Pause and loss of focus can both arrive; the first one sets the time.
    if (pauseTime)
        return;
    pauseTime = Now();
    Accumulate(*pauseTime);
    preferences.SetInt(kPendingPreference, 1);
    preferences.SetString(kStartPreference, std::to_string(ToTicks(sessionStart)));
    preferences.SetString(kPausePreference, std::to_string(ToTicks(*pauseTime)));
    for (std::size_t index = 0; index < timers.size(); ++index)
        preferences.SetFloat(kTotalPreferences[index], static_cast<float>(timers[index].total));
    preferences.Save();
}

void UsageTimeTracker::Resume() {
    const std::optional<UtcTime> paused = std::exchange(pauseTime, std::nullopt);
    if (!paused)
        return;
    // Exactly 60 seconds still continues the session. The longer pause ends it at the moment the
    // pause began, not now.
    if (Now() - *paused > kLongestPause) {
        EndSession(*paused);
        StartSession();
    } else {
        DeleteSavedSession();
        // Pause has already counted the time before it. A timer on for 20 seconds, paused for 30
        // and on for 10 more totals 30.
        RestartRunningTimers();
    }
}

void UsageTimeTracker::ReportSavedSession() {
    if (preferences.GetInt(kPendingPreference) != 1)
        return;
    const auto start = ParseTicks(preferences.GetString(kStartPreference));
    const auto end = ParseTicks(preferences.GetString(kPausePreference));
    // Without both times there is no duration to report, so the remains are deleted.
    if (!start || !end)
        return DeleteSavedSession();
    sessionStart = *start;
    for (std::size_t index = 0; index < timers.size(); ++index)
        timers[index].total = preferences.GetFloat(kTotalPreferences[index]);
    EndSession(*end);
}

void UsageTimeTracker::DeleteSavedSession() {
    for (const std::string_view key : {kPendingPreference, kStartPreference, kPausePreference})
        preferences.DeleteKey(key);
    for (const std::string_view key : kTotalPreferences)
        preferences.DeleteKey(key);
    preferences.Save();
}

} // namespace soma

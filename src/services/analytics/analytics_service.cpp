/*
 * Turns each report into an event name with JSON members and hands it to the sink, which buffers
 * it. The one state kept here is the name of the current screen: ReportScreen sets it, and later
 * interactions and content events carry it. Reports that should not wait in the buffer go through
 * ReportAtOnce, and content events share ReportContent. Timers are passed on to the tracker, whose
 * totals come back through ReportSessionEnded.
 */
#include "services/analytics/analytics_service.h"

#include "services/analytics/analytics_sink.h"
#include "services/analytics/usage_time_tracker.h"
#include "services/app_constants.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

constexpr std::string_view kInteraction = "interaction";
// Indexed by the value of UsageTimer, so the order must be that of the enum; the names become
// member names in the session_end event.
constexpr const char* kTimerNames[kUsageTimerCount] = {"viewer", "quiz", "mode", "layer"};

} // namespace

void AnalyticsService::SetUserId(Text id) {
    // An empty id is passed over, so an id set earlier stays in use.
    if (!id.empty())
        sink.SetUserId(id);
}

void AnalyticsService::ReportSignInStep(Text step) {
    ReportAtOnce("sign_in", {{"step", step}});
}

void AnalyticsService::ReportScreen(Text name) {
    if (text::IsBlank(name))
        return;
    // The old name is read before it is replaced: "home" followed by "reader" reports screen
    // "reader" with previous "home". The first screen has no previous member.
    Json members{{"screen", name}};
    if (!screen.empty())
        members["previous"] = screen;
    screen = name;
    sink.Report("screen", members);
}

void AnalyticsService::ReportClick(Text element) {
    // Before the first ReportScreen the screen member is an empty string here, whereas
    // ReportContent leaves it out.
    sink.Report(kInteraction, {{"screen", screen}, {"element", element}});
}

void AnalyticsService::ReportToggle(Text element, bool on) {
    sink.Report(kInteraction, {{"screen", screen}, {"state", on ? "on" : "off"}, {"element", element}});
}

void AnalyticsService::ReportTabSelected(Text tab) {
    sink.Report(kInteraction, {{"screen", screen}, {"tab", tab}});
}

void AnalyticsService::ReportOptionSelected(Text control, Text option, int index) {
    sink.Report(kInteraction, {{"screen", screen}, {"control", control}, {"option", option}, {"index", index}});
}

void AnalyticsService::ReportAction(Text action, Text detail) {
    sink.Report("action", {{"action", action}, {"detail", detail}});
}

void AnalyticsService::ReportSessionStarted() {
    sink.Report("session_start", {{"version", AppVersionCode()}, {"platform", kPlatformName}});
}

void AnalyticsService::ReportSessionEnded(const SessionTotals& totals) {
    Json members{{"duration", totals.duration}, {"version", AppVersionCode()}, {"platform", kPlatformName}};
    for (std::size_t index = 0; index < kUsageTimerCount; ++index)
        members[kTimerNames[index]] = totals.timers[index];
    // The tracker also ends a session when the loop is quitting, so the event is written at once
    // rather than left in the buffer.
    ReportAtOnce("session_end", members);
}

void AnalyticsService::SetTimer(UsageTimer timer, bool on) {
    tracker.SetTimer(timer, on);
}

void AnalyticsService::ReportQuizStarted(Text answerMode, Text kind, int questions, int targets) {
    sink.Report("quiz_start",
                {{"answerMode", answerMode}, {"kind", kind}, {"questions", questions}, {"targets", targets}});
}

void AnalyticsService::ReportResultEvent(const QuizResultEvent& result) {
    sink.Report("quiz_result", {{"answerMode", result.answerMode},
                                {"kind", result.kind},
                                {"correct", result.correct},
                                {"total", result.total},
                                {"percent", result.percent},
                                {"wrong", result.wrong},
                                {"targets", result.targets},
                                {"seconds", result.seconds}});
}

void AnalyticsService::ReportContentOpened(Text id, Text title, Text kind, int count) {
    // An empty object, not a null one, because update() in ReportContent throws for anything but
    // an object.
    Json members = Json::object();
    if (!text::IsBlank(kind))
        members["kind"] = kind;
    if (count > 0)
        members["count"] = count;
    ReportContent("content_opened", id, title, members, Json::object());
}

void AnalyticsService::ReportContentEvent(Text id, Text detail, Text title, int seconds) {
    // A negative time counts as none: -3 is reported as 0.
    ReportContent("content_event", id, title, Json::object(), {{"detail", detail}, {"seconds", std::max(seconds, 0)}});
}

void AnalyticsService::ReportContentFinished(Text id, Text title, Text reason, int seconds) {
    ReportContent("content_finished", id, title, Json::object(),
                  {{"reason", reason}, {"seconds", std::max(seconds, 0)}});
    sink.Flush();
}

void AnalyticsService::ReportContentClosed(Text id, Text title, int seconds, bool finished, Text reason) {
    ReportContent("content_closed", id, title, Json::object(),
                  {{"seconds", std::max(seconds, 0)}, {"finished", finished}, {"reason", reason}});
}

void AnalyticsService::ReportStoriesFinished() {
    // The null members make the sink leave out the event's data altogether.
    ReportAtOnce(fmt::format("stories_finished_{}", AppVersionCode()), nullptr);
}

void AnalyticsService::ReportStoryAction() {
    ReportAtOnce(fmt::format("story_action_{}", AppVersionCode()), nullptr);
}

Task<std::string> AnalyticsService::GetDeviceIdAsync(std::chrono::milliseconds /*timeout*/) {
    return CompletedTask(std::string());
}

void AnalyticsService::ReportAtOnce(Text name, const Json& members) {
    sink.Report(name, members);
    // This writes all that was waiting, not just the event above.
    sink.Flush();
}

void AnalyticsService::ReportContent(Text name, Text id, Text title, const Json& before, const Json& after) {
    if (text::IsBlank(id))
        return;
    Json members{{"id", id}, {"title", title}};
    // A later set replaces members of the same name, so a key in before or after must not be id or
    // title unless it is meant to win.
    members.update(before);
    if (!screen.empty())
        members["screen"] = screen;
    members.update(after);
    sink.Report(name, members);
}

} // namespace soma

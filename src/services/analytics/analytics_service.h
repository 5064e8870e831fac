#pragma once

#include "engine/io/json.h"
#include "services/analytics/event_reporter.h"

namespace soma {

class AnalyticsSink;
class UsageTimeTracker;

// Turns reports into named events with JSON members.
class AnalyticsService final : public IEventReporter {
    using Text = std::string_view;

public:
    AnalyticsService(AnalyticsSink& sink, UsageTimeTracker& tracker) : sink(sink), tracker(tracker) {}

    void SetUserId(Text id) override;
    void ReportSignInStep(Text step) override;
    void ReportScreen(Text name) override;
    void ReportClick(Text element) override;
    void ReportToggle(Text element, bool on) override;
    void ReportTabSelected(Text tab) override;
    void ReportOptionSelected(Text control, Text option, int index) override;
    void ReportAction(Text action, Text detail) override;
    void ReportSessionStarted() override;
    void ReportSessionEnded(const SessionTotals& totals) override;
    void SetTimer(UsageTimer timer, bool on) override;
    void ReportQuizStarted(Text answerMode, Text kind, int questions, int targets) override;
    void ReportResultEvent(const QuizResultEvent& result) override;
    void ReportContentOpened(Text id, Text title, Text kind, int count) override;
    void ReportContentEvent(Text id, Text detail, Text title, int seconds) override;
    void ReportContentFinished(Text id, Text title, Text reason, int seconds) override;
    void ReportContentClosed(Text id, Text title, int seconds, bool finished, Text reason) override;
    void ReportStoriesFinished() override;
    void ReportStoryAction() override;
    // This desktop's analytics has no identifier of its own: the answer is empty at once, whatever the time-out.
    Task<std::string> GetDeviceIdAsync(std::chrono::milliseconds timeout) override;

private:
    void ReportAtOnce(Text name, const Json& members);
    // The screen's name goes between the two sets of members.
    void ReportContent(Text name, Text id, Text title, const Json& before, const Json& after);

    AnalyticsSink& sink;
    UsageTimeTracker& tracker;
    std::string screen;
};

} // namespace soma

// The reporter of a program that keeps no analytics, and the base of test doubles that record only some reports.
#pragma once

#include "services/analytics/event_reporter.h"

namespace soma {

// Each operation is overridden with an empty body, so the class can be used as it is, and a
// derived class overrides only the reports it cares about. An operation added to IEventReporter
// needs an empty body here too, or this class becomes abstract.
class SilentEventReporter : public IEventReporter {
    using Text = std::string_view;

public:
    void SetUserId(Text) override {}
    void ReportSignInStep(Text) override {}
    void ReportScreen(Text) override {}
    void ReportClick(Text) override {}
    void ReportToggle(Text, bool) override {}
    void ReportTabSelected(Text) override {}
    void ReportOptionSelected(Text, Text, int) override {}
    void ReportAction(Text, Text) override {}
    void ReportSessionStarted() override {}
    void ReportSessionEnded(const SessionTotals&) override {}
    void SetTimer(UsageTimer, bool) override {}
    void ReportQuizStarted(Text, Text, int, int) override {}
    void ReportResultEvent(const QuizResultEvent&) override {}
    void ReportContentOpened(Text, Text, Text, int) override {}
    void ReportContentEvent(Text, Text, Text, int) override {}
    void ReportContentFinished(Text, Text, Text, int) override {}
    void ReportContentClosed(Text, Text, int, bool, Text) override {}
    void ReportStoriesFinished() override {}
    void ReportStoryAction() override {}
    // The task is already complete, so a caller that awaits it gets the empty string, which the
    // interface defines as no identifier.
    Task<std::string> GetDeviceIdAsync(std::chrono::milliseconds) override { return CompletedTask(std::string()); }
};

} // namespace soma

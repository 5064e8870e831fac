#pragma once

#include <array>
#include <string_view>

namespace soma {

// The activities whose time is counted within a session.
enum class UsageTimer { Viewer, Quiz, Mode, Layer };
inline constexpr std::size_t kUsageTimerCount = 4;

struct SessionTotals {
    int duration = 0;
    // Seconds, by UsageTimer.
    std::array<int, kUsageTimerCount> timers{};

    bool operator==(const SessionTotals&) const = default;
};

struct QuizResultEvent {
    std::string_view answerMode;
    std::string_view kind;
    int correct = 0;
    int total = 0;
    double percent = 0;
    int wrong = 0;
    int targets = 0;
    int seconds = 0;
};

// Reports what the user does. By itself it reports nothing, which suits a program that keeps no analytics.
class IEventReporter {
    using Text = std::string_view;

public:
    virtual ~IEventReporter() = default;

    virtual void SetUserId(Text /*id*/) {}
    virtual void ReportSignInStep(Text /*step*/) {}

    // Later interactions and content events carry the name of this screen.
    virtual void ReportScreen(Text /*name*/) {}
    virtual void ReportClick(Text /*element*/) {}
    virtual void ReportToggle(Text /*element*/, bool /*on*/) {}
    virtual void ReportTabSelected(Text /*tab*/) {}
    virtual void ReportOptionSelected(Text /*control*/, Text /*option*/, int /*index*/) {}
    virtual void ReportAction(Text /*action*/, Text /*detail*/) {}

    virtual void ReportSessionStarted() {}
    virtual void ReportSessionEnded(const SessionTotals& /*totals*/) {}
    virtual void SetTimer(UsageTimer /*timer*/, bool /*on*/) {}

    virtual void ReportQuizStarted(Text /*answerMode*/, Text /*kind*/, int /*questions*/, int /*targets*/) {}
    virtual void ReportResultEvent(const QuizResultEvent& /*result*/) {}

    // These four report nothing for a blank id.
    virtual void ReportContentOpened(Text /*id*/, Text /*title*/, Text /*kind*/, int /*count*/) {}
    virtual void ReportContentEvent(Text /*id*/, Text /*detail*/, Text /*title*/, int /*seconds*/) {}
    virtual void ReportContentFinished(Text /*id*/, Text /*title*/, Text /*reason*/, int /*seconds*/) {}
    virtual void ReportContentClosed(Text /*id*/, Text /*title*/, int /*seconds*/, bool /*finished*/, Text /*reason*/) {
    }

    virtual void ReportStoriesFinished() {}
    virtual void ReportStoryAction() {}
};

} // namespace soma

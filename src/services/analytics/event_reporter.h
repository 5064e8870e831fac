#pragma once

#include "engine/core/task.h"

#include <array>
#include <chrono>
#include <string>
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

// Reports what the user does. Every operation is pure, so that an implementation cannot leave one out unnoticed;
// SilentEventReporter is the one that reports nothing.
class IEventReporter {
    using Text = std::string_view;

public:
    virtual ~IEventReporter() = default;

    virtual void SetUserId(Text id) = 0;
    virtual void ReportSignInStep(Text step) = 0;

    // Later interactions and content events carry the name of this screen.
    virtual void ReportScreen(Text name) = 0;
    virtual void ReportClick(Text element) = 0;
    virtual void ReportToggle(Text element, bool on) = 0;
    virtual void ReportTabSelected(Text tab) = 0;
    virtual void ReportOptionSelected(Text control, Text option, int index) = 0;
    virtual void ReportAction(Text action, Text detail) = 0;

    virtual void ReportSessionStarted() = 0;
    virtual void ReportSessionEnded(const SessionTotals& totals) = 0;
    virtual void SetTimer(UsageTimer timer, bool on) = 0;

    virtual void ReportQuizStarted(Text answerMode, Text kind, int questions, int targets) = 0;
    virtual void ReportResultEvent(const QuizResultEvent& result) = 0;

    // These four report nothing for a blank id.
    virtual void ReportContentOpened(Text id, Text title, Text kind, int count) = 0;
    virtual void ReportContentEvent(Text id, Text detail, Text title, int seconds) = 0;
    virtual void ReportContentFinished(Text id, Text title, Text reason, int seconds) = 0;
    virtual void ReportContentClosed(Text id, Text title, int seconds, bool finished, Text reason) = 0;

    virtual void ReportStoriesFinished() = 0;
    virtual void ReportStoryAction() = 0;

    // The analytics service's identifier of this device; empty when it has none or gives none within the time-out.
    // It never fails.
    virtual Task<std::string> GetDeviceIdAsync(std::chrono::milliseconds timeout) = 0;
};

} // namespace soma

// Services that keep what the code under test told them: the toggles reported, and the count of errors logged.
#pragma once

#include "services/analytics/silent_event_reporter.h"
#include "services/log/log_service.h"

#include <string>
#include <utility>
#include <vector>

namespace soma {

struct ToggleReports final : SilentEventReporter {
    void ReportToggle(std::string_view element, bool on) override { toggles.emplace_back(element, on); }
    std::vector<std::pair<std::string, bool>> toggles;
};

struct ErrorCountingLog final : ILogService {
    void Log(LogLevel level, std::string_view, std::source_location) override { errors += level == LogLevel::Error; }
    int errors = 0;
};

} // namespace soma

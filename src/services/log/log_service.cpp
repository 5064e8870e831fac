#include "services/log/log_service.h"

#include "engine/text/text.h"

namespace soma {

namespace {

// The first name of a level is the one that is written.
constexpr std::pair<LogLevel, std::string_view> kLevelNames[] = {
    {LogLevel::Debug, "DEBUG"},    {LogLevel::Info, "INFO"},         {LogLevel::Warning, "WARNING"},
    {LogLevel::Error, "ERROR"},    {LogLevel::Critical, "CRITICAL"}, {LogLevel::Warning, "WARN"},
    {LogLevel::Critical, "FATAL"},
};

} // namespace

LogLevel ParseLevel(std::string_view name) {
    const std::string upper = text::ToUpper(text::Trim(name));
    for (const auto& [level, spelling] : kLevelNames)
        if (spelling == upper)
            return level;
    return LogLevel::Info;
}

std::string_view LevelName(LogLevel level) {
    return kLevelNames[static_cast<int>(level)].second;
}

LogSeverity SeverityOf(LogLevel level) {
    if (level >= LogLevel::Error)
        return LogSeverity::Error;
    return level == LogLevel::Warning ? LogSeverity::Warning : LogSeverity::Info;
}

} // namespace soma

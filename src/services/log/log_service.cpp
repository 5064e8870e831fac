/*
 * Converts between levels, their names and console severities, and builds the line that loggers
 * print. One table serves both directions: ParseLevel searches it by spelling, and LevelName
 * indexes it by level.
 */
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

// "Start" out of "void soma::(anonymous namespace)::Driver::Start(int) const".
std::string MemberName(std::string_view signature) {
    // Removed first, because its parenthesis would otherwise be taken for the start of the
    // parameters. The example becomes "void soma::::Driver::Start" after the next cut, and the
    // text behind the last colon or blank is "Start".
    std::string name = text::Replace(signature, "(anonymous namespace)", "");
    // Without a parenthesis find gives npos, and the minimum keeps the whole name.
    name.resize(std::min(name.find('('), name.size()));
    // A cut right behind a scope would otherwise leave an empty name.
    if (name.ends_with("::"))
        name.resize(name.size() - 2);
    // With no separator, npos + 1 wraps to 0 and the whole name is returned.
    return name.substr(name.find_last_of(": ") + 1);
}

} // namespace

std::string FormatLogLine(LogLevel level, std::string_view message, std::source_location where) {
    return fmt::format("[{}] {} ({}.{}:{}) #soma", LevelName(level), message,
                       std::filesystem::path(where.file_name()).stem().string(), MemberName(where.function_name()),
                       where.line());
}

void ConsoleLogger::Log(LogLevel level, std::string_view message, std::source_location where) {
    WriteToConsole(SeverityOf(level), FormatLogLine(level, message, where));
}

LogLevel ParseLevel(std::string_view name) {
    const std::string upper = text::ToUpper(text::Trim(name));
    for (const auto& [level, spelling] : kLevelNames)
        if (spelling == upper)
            return level;
    return LogLevel::Info;
}

std::string_view LevelName(LogLevel level) {
    // The level is used as an index, so the first five entries must follow the order of LogLevel:
    // Error is 3 and finds "ERROR". Further spellings belong behind them.
    return kLevelNames[static_cast<int>(level)].second;
}

LogSeverity SeverityOf(LogLevel level) {
    // Relies on the levels being declared in rising order. Debug and Info share one severity.
    if (level >= LogLevel::Error)
        return LogSeverity::Error;
    return level == LogLevel::Warning ? LogSeverity::Warning : LogSeverity::Info;
}

} // namespace soma

#pragma once

#include "engine/core/console.h"

#include <source_location>
#include <string_view>

namespace soma {

enum class LogLevel { Debug, Info, Warning, Error, Critical };

// Ignores case and blanks, and also knows "warn" and "fatal". Anything else is Info.
LogLevel ParseLevel(std::string_view name);
// In upper case.
std::string_view LevelName(LogLevel level);
LogSeverity SeverityOf(LogLevel level);

// A format that is checked at compile time, and the place where it was written.
template <class... Args>
struct LogFormat {
    template <class Text>
    consteval LogFormat(const Text& text, std::source_location where = std::source_location::current())
        : format(text), where(where) {}

    fmt::format_string<Args...> format;
    std::source_location where;
};

// The application's log: log.Warning("No record for {}", name). It never throws.
class ILogService {
    template <class... Args>
    using Format = LogFormat<std::type_identity_t<Args>...>;

public:
    virtual ~ILogService() = default;

    virtual void Log(LogLevel level, std::string_view message,
                     std::source_location where = std::source_location::current()) = 0;

    template <class... Args>
    void Debug(Format<const Args&...> format, const Args&... args) {
        Log(LogLevel::Debug, fmt::format(format.format, args...), format.where);
    }
    template <class... Args>
    void Info(Format<const Args&...> format, const Args&... args) {
        Log(LogLevel::Info, fmt::format(format.format, args...), format.where);
    }
    template <class... Args>
    void Warning(Format<const Args&...> format, const Args&... args) {
        Log(LogLevel::Warning, fmt::format(format.format, args...), format.where);
    }
    template <class... Args>
    void Error(Format<const Args&...> format, const Args&... args) {
        Log(LogLevel::Error, fmt::format(format.format, args...), format.where);
    }
    template <class... Args>
    void Critical(Format<const Args&...> format, const Args&... args) {
        Log(LogLevel::Critical, fmt::format(format.format, args...), format.where);
    }
};

// "[ERROR] message (file.Member:12) #soma"
std::string FormatLogLine(LogLevel level, std::string_view message, std::source_location where);

// Writes to the console only.
class ConsoleLogger final : public ILogService {
public:
    void Log(LogLevel level, std::string_view message, std::source_location where) override;
};

} // namespace soma

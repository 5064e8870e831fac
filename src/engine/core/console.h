#pragma once

#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>

namespace soma {

enum class LogSeverity { Info, Warning, Error };

// Writes a line to the standard error stream, from any thread. On the main thread it also raises MainLoop::logged.
void WriteToConsole(LogSeverity severity, std::string_view line);

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    WriteToConsole(LogSeverity::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    WriteToConsole(LogSeverity::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    WriteToConsole(LogSeverity::Error, fmt::format(format, std::forward<Args>(args)...));
}

// The message of an exception of any type.
std::string DescribeFailure(const std::exception_ptr& failure);

inline constexpr std::string_view kUnhandledException = "Unhandled exception";

// Logs what application code threw at the engine, unless it is a cancellation, which ends its work quietly.
void LogUnhandledFailure(const std::exception_ptr& failure);

// Calls application code on the engine's behalf: what it throws is logged and does not stop the frame.
template <class Action>
void CallAndLogFailure(Action&& action) noexcept {
    try {
        action();
    } catch (...) {
        LogUnhandledFailure(std::current_exception());
    }
}

} // namespace soma

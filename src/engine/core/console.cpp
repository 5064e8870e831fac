/*
 * Writes log lines to stderr, passes them on to the main loop of the calling thread if it has one,
 * and turns caught exceptions into text for such lines.
 */
#include "engine/core/console.h"

#include "engine/core/cancellation.h"
#include "engine/core/main_loop.h"

#include <cstdio>

namespace soma {

void WriteToConsole(LogSeverity severity, std::string_view line) {
    // Indexed by the value of LogSeverity, so the order must match the enum.
    static constexpr const char* kPrefixes[] = {"", "warning: ", "error: "};
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", kPrefixes[static_cast<int>(severity)], static_cast<int>(line.size()), line.data());
    if (MainLoop* loop = MainLoop::Find())
        loop->logged.Raise(severity, line);
}

std::string DescribeFailure(const std::exception_ptr& failure) {
    try {
        // Throwing it again lets the catch clauses tell the types apart. The pointer must hold an
        // exception.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (const OperationCancelled&) {
        return std::string(OperationCancelled::kMessage);
    } catch (...) {
        return "unknown error";
    }
}

void LogUnhandledFailure(const std::exception_ptr& failure) {
    if (!IsCancellation(failure))
        LogError("{}: {}", kUnhandledException, DescribeFailure(failure));
}

} // namespace soma

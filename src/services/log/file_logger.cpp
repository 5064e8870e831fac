/*
 * Formats each message once, prints it to the console and, from Error upwards, also appends it to
 * a file with a time stamp. Before each append the file is deleted if it is too old or of another
 * format, then cut if it is too large. The format number and the start time live in the
 * preferences, not in the file.
 */
#include "services/log/file_logger.h"

#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/text/dates.h"

namespace soma {

namespace {

constexpr std::string_view kFormatPreference = "log.format";
constexpr std::string_view kStartPreference = "log.started";
// A different number here makes the next error discard the existing file.
constexpr int kFormat = 2;
constexpr const char* kTimePattern = "%Y-%m-%d %H:%M:%S";
constexpr std::chrono::days kMaxAge{7};
// 1,048,575 bytes. A cut keeps at most 524,288 of them, so it takes many new lines before the next
// one.
constexpr std::uintmax_t kMaxFileBytes = 0xFFFFF;

// Each step is guarded on its own, so a failed delete or cut does not prevent the write. Failures
// go straight to the console, because logging them through Log could fail in the same way again.
void TryFileStep(LogSeverity severity, std::string_view name, const auto& step) {
    try {
        step();
    } catch (const std::exception& error) {
        WriteToConsole(severity, fmt::format("Cannot {} the log file: {}", name, error.what()));
    }
}

} // namespace

FileLogger::FileLogger(const MainLoop& loop, Preferences& preferences, const DataFolder& data)
    : clock(loop.GetClock()), preferences(preferences), file(data.path / kLogFileName) {}

void FileLogger::Log(LogLevel level, std::string_view message, std::source_location where) {
    const std::string line = FormatLogLine(level, message, where);
    if (level >= LogLevel::Error) {
        // The age check comes first, so an expired file is not trimmed needlessly, and both
        // precede the append, so the new line is not lost with the old ones.
        TryFileStep(LogSeverity::Warning, "delete", [&] { DiscardOldFile(); });
        TryFileStep(LogSeverity::Warning, "cut", [&] { TrimLogFile(); });
        TryFileStep(LogSeverity::Error, "write",
                    [&] { files::Append(file, fmt::format("{} {}\n", TimeStamp(), line)); });
    }
    WriteToConsole(SeverityOf(level), line);
}

void FileLogger::DiscardOldFile() {
    const auto started = ParseLocal(preferences.GetString(kStartPreference), kTimePattern);
    // A missing or unreadable start time also discards the file. One started six days ago stays;
    // at exactly seven days it goes.
    if (preferences.GetInt(kFormatPreference) == kFormat && started && clock.UtcNow() - *started < kMaxAge)
        return;
    preferences.SetInt(kFormatPreference, kFormat);
    preferences.SetString(kStartPreference, TimeStamp());
    preferences.Save();
    std::filesystem::remove(file);
}

void FileLogger::TrimLogFile() {
    if (files::Size(file) <= kMaxFileBytes)
        return;
    std::string tail = files::ReadTail(file, kLogTailBytes).value_or("");
    // The tail may begin in the middle of a line, so everything up to the first line break is
    // dropped, unless that would leave nothing.
    if (const std::size_t lineEnd = tail.find('\n'); lineEnd != tail.npos && lineEnd + 1 < tail.size())
        tail.erase(0, lineEnd + 1);
    files::Replace(file, fmt::format("{} [older lines were cut]\n{}", TimeStamp(), tail));
}

std::string FileLogger::TimeStamp() const {
    return FormatLocal(clock.UtcNow(), kTimePattern);
}

} // namespace soma

#pragma once

#include "engine/core/main_loop.h"
#include "engine/io/resources.h"
#include "services/log/log_service.h"

namespace soma {

class Preferences;

inline constexpr std::string_view kLogFileName = "errors.log";
// How much of the log file's end is kept when it is cut, and sent with a report.
inline constexpr std::size_t kLogTailBytes = 512 * 1024;

// Writes every line to the console, and errors to a file as well. The file is bounded in size and in age.
class FileLogger final : public ILogService {
public:
    FileLogger(const MainLoop& loop, Preferences& preferences, const DataFolder& data);

    void Log(LogLevel level, std::string_view message, std::source_location where) override;

private:
    void DiscardOldFile();
    void TrimLogFile();
    std::string TimeStamp() const;

    const Clock& clock;
    Preferences& preferences;
    std::filesystem::path file;
};

} // namespace soma

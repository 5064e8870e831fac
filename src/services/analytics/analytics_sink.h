#pragma once

#include "engine/core/main_loop.h"
#include "engine/io/resources.h"

namespace soma {

struct AppConfig;
class Preferences;

// Keeps events as lines of JSON in analytics.jsonl in the data folder. Nothing leaves the machine. When the file is
// full it replaces analytics.old.jsonl, so the two stay within twice the limit. Console errors become events too.
class AnalyticsSink {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    AnalyticsSink(MainLoop& loop, Preferences& preferences, const DataFolder& data, const AppConfig& config);
    // Flushes.
    ~AnalyticsSink();

    void SetUserId(std::string_view id) { userId = id; }
    // Events wait in memory until Flush, or until there are many.
    void Report(std::string_view name, const Json& members);
    void ReportError(std::string_view group, std::string_view message);
    void Flush();

private:
    const Clock& clock;
    std::filesystem::path folder;
    std::string key;
    std::string userId;
    std::string buffer;
    Connection errors;
};

} // namespace soma

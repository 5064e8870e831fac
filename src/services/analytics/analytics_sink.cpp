/*
 * Writes each event as one line of JSON into a memory buffer and appends the buffer to a file when
 * it grows large, on Flush or on destruction. The constructor reports the activation, then listens
 * to the loop's log so that error lines become events as well.
 */
#include "services/analytics/analytics_sink.h"

#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/text/dates.h"
#include "services/app_config.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

constexpr std::string_view kLaunchedPreference = "analytics.launched";
constexpr std::size_t kMaxBufferBytes = 16 * 1024;

} // namespace

AnalyticsSink::AnalyticsSink(MainLoop& loop, Preferences& preferences, const DataFolder& data, const AppConfig& config)
    : clock(loop.GetClock()), folder(data.path), key(config.analyticsKey) {
    // The key is looked up before it is set, so returning is false on the first launch and true
    // later.
    Report("activation", {{"returning", preferences.HasKey(kLaunchedPreference)}});
    preferences.SetInt(kLaunchedPreference, 1);
    preferences.Save();

    errors = loop.logged.Connect([this](LogSeverity severity, std::string_view line) {
        if (severity != LogSeverity::Error)
            return;
        const bool isException = line.starts_with(kUnhandledException);
        ReportError(isException ? "exception" : "error", line);
        // An unhandled exception may end the program, so its event does not wait.
        if (isException)
            Flush();
    });
}

AnalyticsSink::~AnalyticsSink() {
    Flush();
}

void AnalyticsSink::Report(std::string_view name, const Json& members) {
    Json event{{"time", FormatUtc(clock.UtcNow(), "%FT%TZ")}, {"app", key}, {"event", name}};
    if (!userId.empty())
        event["user"] = userId;
    if (!members.is_null())
        event["data"] = members;
    buffer.append(WriteJsonTree(event)).push_back('\n');
    if (buffer.size() > kMaxBufferBytes)
        Flush();
}

void AnalyticsSink::ReportError(std::string_view group, std::string_view message) {
    Report("error", {{"group", text::TrimOr(group, "general")}, {"message", text::TrimOr(message, "Unknown error")}});
}

void AnalyticsSink::Flush() {
    // The buffer is emptied before the write; if that fails, these lines are lost and not tried
    // again.
    const std::string lines = std::exchange(buffer, {});
    if (lines.empty())
        return;
    const std::filesystem::path file = folder / "analytics.jsonl";
    try {
        // The limit is 1048576 bytes: a file of 1048000 with 1000 more to come is moved aside
        // first.
        if (files::Size(file) + lines.size() > kMaxFileBytes && std::filesystem::exists(file))
            std::filesystem::rename(file, folder / "analytics.old.jsonl");
        files::Append(file, lines);
    } catch (const std::exception& error) {
        // Not an error line, which would come back here as one more event.
        LogWarning("Analytics events were dropped: {}", error.what());
    }
}

} // namespace soma

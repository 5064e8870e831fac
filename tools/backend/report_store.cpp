#include "tools/backend/report_store.h"

namespace soma::backend {

namespace {

constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS usage_reports (
    id INTEGER PRIMARY KEY,
    account_id INTEGER,
    card INTEGER NOT NULL,
    event_name TEXT NOT NULL,
    platform TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS story_events (
    id INTEGER PRIMARY KEY,
    account_id INTEGER,
    story_id TEXT NOT NULL,
    version INTEGER NOT NULL,
    device_id TEXT NOT NULL,
    platform TEXT NOT NULL,
    app_version TEXT NOT NULL,
    event_kind TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS support_reports (
    id INTEGER PRIMARY KEY,
    report TEXT NOT NULL,
    log TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
)";

SqlValue Nullable(const std::optional<std::int64_t>& value) {
    return value ? SqlValue(*value) : SqlValue(nullptr);
}

} // namespace

ReportStore::ReportStore(Database& database, const Clock& clock) : database(database), clock(clock) {
    database.Execute(kSchema);
}

void ReportStore::AddUsage(const UsageReport& report) {
    database
        .Prepare("INSERT INTO usage_reports (account_id, card, event_name, platform, received_at) "
                 "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, Nullable(report.accountId))
        .Bind(2, report.card)
        .Bind(3, report.eventName)
        .Bind(4, report.platform)
        .Bind(5, Now())
        .Step();
}

std::vector<StoryEvent> ReportStore::StoryEvents() {
    std::vector<StoryEvent> events;
    Statement row = database.Prepare("SELECT account_id, story_id, version, device_id, platform, app_version, "
                                     "event_kind FROM story_events ORDER BY id");
    while (row.Step())
        events.push_back({.accountId = row.IsNull(0) ? std::nullopt : std::optional(row.Integer(0)),
                          .storyId = row.Text(1),
                          .version = row.Integer(2),
                          .deviceId = row.Text(3),
                          .platform = row.Text(4),
                          .appVersion = row.Text(5),
                          .eventKind = row.Text(6)});
    return events;
}

void ReportStore::AddStoryEvent(const StoryEvent& event) {
    database
        .Prepare("INSERT INTO story_events (account_id, story_id, version, device_id, platform, app_version, "
                 "event_kind, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, Nullable(event.accountId))
        .Bind(2, event.storyId)
        .Bind(3, event.version)
        .Bind(4, event.deviceId)
        .Bind(5, event.platform)
        .Bind(6, event.appVersion)
        .Bind(7, event.eventKind)
        .Bind(8, Now())
        .Step();
}

std::int64_t ReportStore::AddSupportReport(std::string_view report, std::string_view log) {
    database.Run("INSERT INTO support_reports (report, log, received_at) VALUES (?, ?, ?)", report, log, Now());
    return database.LastInsertedId();
}

std::int64_t ReportStore::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count();
}

} // namespace soma::backend

// What the program reports: usage of announcement cards, story events and support reports. Not for several threads at
// once: the caller serialises.
#pragma once

#include "engine/core/clock.h"
#include "tools/backend/database.h"

#include <optional>

namespace soma::backend {

struct UsageReport {
    std::optional<std::int64_t> accountId;
    std::int64_t card = 0;
    std::string eventName;
    std::string platform;
};

struct StoryEvent {
    std::optional<std::int64_t> accountId;
    std::string storyId;
    std::int64_t version = 1;
    std::string deviceId;
    std::string platform;
    std::string appVersion;
    std::string eventKind;
};

class ReportStore {
public:
    ReportStore(Database& database, const Clock& clock);

    void AddUsage(const UsageReport& report);
    void AddStoryEvent(const StoryEvent& event);
    // In the order they came.
    std::vector<StoryEvent> StoryEvents();
    // Returns the report's number.
    std::int64_t AddSupportReport(std::string_view report, std::string_view log);

private:
    std::int64_t Now() const;

    Database& database;
    const Clock& clock;
};

} // namespace soma::backend

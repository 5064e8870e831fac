#include "tools/backend/rate_limits.h"

namespace soma::backend {

namespace {

constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS rate_limits (
    key TEXT PRIMARY KEY,
    window_end INTEGER NOT NULL,
    count INTEGER NOT NULL
);
)";

} // namespace

RateLimits::RateLimits(Database& database, const Clock& clock) : database(database), clock(clock) {
    database.Execute(kSchema);
}

std::optional<std::chrono::seconds> RateLimits::Wait(std::string_view key, int limit) {
    Statement row = database.Prepare("SELECT window_end, count FROM rate_limits WHERE key = ? AND window_end > ?");
    row.Bind(1, key).Bind(2, Now());
    if (!row.Step() || row.Integer(1) < limit)
        return std::nullopt;
    return std::chrono::seconds(row.Integer(0) - Now());
}

void RateLimits::Count(std::string_view key, std::chrono::seconds window) {
    const std::int64_t now = Now();
    // Windows that have ended count for nothing; clearing them keeps the table as small as what is being limited.
    database.Run("DELETE FROM rate_limits WHERE window_end <= ?", now);
    database.Run("INSERT INTO rate_limits (key, window_end, count) VALUES (?, ?, 1) "
                 "ON CONFLICT (key) DO UPDATE SET count = count + 1",
                 key, now + window.count());
}

void RateLimits::Forget(std::string_view key) {
    database.Run("DELETE FROM rate_limits WHERE key = ?", key);
}

std::int64_t RateLimits::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count();
}

} // namespace soma::backend

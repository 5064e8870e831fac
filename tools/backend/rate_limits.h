// Counters of what a key (an address, a client) did in a fixed window, kept in the database so that restarting the
// backend forgets none of them. Not for several threads at once: the caller serialises.
#pragma once

#include "engine/core/clock.h"
#include "tools/backend/database.h"

#include <chrono>
#include <optional>

namespace soma::backend {

class RateLimits {
public:
    // Makes the table if it is missing.
    RateLimits(Database& database, const Clock& clock);

    // How long the key must still wait when it has used up its count in the current window; nothing otherwise.
    std::optional<std::chrono::seconds> Wait(std::string_view key, int limit);
    // Counts one more, in a window that starts now when none is running.
    void Count(std::string_view key, std::chrono::seconds window);
    void Forget(std::string_view key);

private:
    std::int64_t Now() const;

    Database& database;
    const Clock& clock;
};

} // namespace soma::backend

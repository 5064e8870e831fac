// Each user's progress on the cards of the card study, and the clips that the backend spoke for them. Not for several
// threads at once: the caller serialises.
#pragma once

#include "engine/core/clock.h"
#include "tools/backend/database.h"

#include <vector>

namespace soma::backend {

struct CardRow {
    std::string cardId;
    std::string language;
    std::string variant;
    std::string entryKey;
    // Blank until an action sets one.
    std::string status;
    // Seconds since 1970, UTC.
    std::int64_t updatedAt = 0;
    std::string submittedText;
    // The file name of the spoken clip in the account's clip folder; empty for none.
    std::string clip;
    std::string rate;
    std::string voice;
    std::string extra;
};

class CardStore {
public:
    CardStore(Database& database, const Clock& clock);

    // In the order of the card ids; a blank variant gives every variant.
    std::vector<CardRow> Progress(std::int64_t account, std::string_view language, std::string_view variant = {});
    std::optional<CardRow> Find(std::int64_t account, std::string_view cardId);
    // Adds the card or changes it, and stamps it with the time.
    CardRow Put(std::int64_t account, CardRow row);
    // Whether the account has a card whose clip has that name.
    bool OwnsClip(std::int64_t account, std::string_view clip);

private:
    Database& database;
    const Clock& clock;
};

} // namespace soma::backend

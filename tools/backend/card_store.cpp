/*
 * Keeps one row for each account and card in SQLite. The constructor creates the table, so the
 * other methods can count on it. The reading methods select the columns of kColumns and hand each
 * result to ReadRow, while Put writes a whole row at once; a caller who wants to change one field
 * must therefore read the row first and pass back the rest.
 */
#include "tools/backend/card_store.h"

#include <fmt/format.h>

namespace soma::backend {

namespace {

// An existing table is left as it is, so a column added here doesn't reach a database made
// earlier. No column takes NULL: a missing clip or status is an empty text.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS card_progress (
    account_id INTEGER NOT NULL,
    card_id TEXT NOT NULL,
    language TEXT NOT NULL,
    variant TEXT NOT NULL,
    entry_key TEXT NOT NULL,
    status TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    submitted_text TEXT NOT NULL,
    clip TEXT NOT NULL,
    rate TEXT NOT NULL,
    voice TEXT NOT NULL,
    extra TEXT NOT NULL,
    PRIMARY KEY (account_id, card_id)
);
)";

// ReadRow reads by position, so the order here and its indexes must change together.
constexpr std::string_view kColumns =
    "card_id, language, variant, entry_key, status, updated_at, submitted_text, clip, "
    "rate, voice, extra";

CardRow ReadRow(const Statement& statement) {
    return {.cardId = statement.Text(0),
            .language = statement.Text(1),
            .variant = statement.Text(2),
            .entryKey = statement.Text(3),
            .status = statement.Text(4),
            .updatedAt = statement.Integer(5),
            .submittedText = statement.Text(6),
            .clip = statement.Text(7),
            .rate = statement.Text(8),
            .voice = statement.Text(9),
            .extra = statement.Text(10)};
}

} // namespace

CardStore::CardStore(Database& database, const Clock& clock) : database(database), clock(clock) {
    database.Execute(kSchema);
}

std::vector<CardRow> CardStore::Progress(std::int64_t account, std::string_view language, std::string_view variant) {
    // The variant is bound twice: an empty one makes the first test true for every row, while
    // "about" fails it and leaves the choice to the second.
    Statement statement = database.Prepare(
        fmt::format("SELECT {} FROM card_progress WHERE account_id = ? AND language = ? AND (? = '' OR variant = ?) "
                    "ORDER BY card_id",
                    kColumns));
    // An empty view may have no characters at all, which SQLite would take for NULL.
    const std::string wanted(variant);
    statement.Bind(1, account).Bind(2, language).Bind(3, std::string_view(wanted.c_str())).Bind(4, wanted);
    std::vector<CardRow> rows;
    while (statement.Step())
        rows.push_back(ReadRow(statement));
    return rows;
}

std::optional<CardRow> CardStore::Find(std::int64_t account, std::string_view cardId) {
    Statement statement =
        database.Prepare(fmt::format("SELECT {} FROM card_progress WHERE account_id = ? AND card_id = ?", kColumns));
    statement.Bind(1, account).Bind(2, cardId);
    if (!statement.Step())
        return std::nullopt;
    return ReadRow(statement);
}

CardRow CardStore::Put(std::int64_t account, CardRow row) {
    // Replaces whatever time the caller passed. The row is returned so that the caller can show
    // the time that was stored.
    row.updatedAt = std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count();
    // The primary key decides between inserting and updating, and "excluded" stands for the values
    // just offered. The twelve arguments must follow the order of the column list.
    database.Run("INSERT INTO card_progress (account_id, card_id, language, variant, entry_key, status, updated_at, "
                 "submitted_text, clip, rate, voice, extra) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (account_id, card_id) DO UPDATE SET language = excluded.language, "
                 "variant = excluded.variant, entry_key = excluded.entry_key, status = excluded.status, "
                 "updated_at = excluded.updated_at, submitted_text = excluded.submitted_text, clip = excluded.clip, "
                 "rate = excluded.rate, voice = excluded.voice, extra = excluded.extra",
                 account, std::string_view(row.cardId), std::string_view(row.language), std::string_view(row.variant),
                 std::string_view(row.entryKey), std::string_view(row.status), row.updatedAt,
                 std::string_view(row.submittedText), std::string_view(row.clip), std::string_view(row.rate),
                 std::string_view(row.voice), std::string_view(row.extra));
    return row;
}

bool CardStore::OwnsClip(std::int64_t account, std::string_view clip) {
    // Only a clip that a row names now is found, not one since replaced. An empty name would match
    // a card without a clip, so callers check the name first.
    Statement statement = database.Prepare("SELECT 1 FROM card_progress WHERE account_id = ? AND clip = ?");
    statement.Bind(1, account).Bind(2, clip);
    return statement.Step();
}

} // namespace soma::backend

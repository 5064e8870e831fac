/*
 * Wraps SQLite's C interface in objects that release its handles and report failures as
 * DatabaseError with SQLite's own message. A statement is prepared, gets its values bound, is
 * stepped until no row is left, and is finalised when it goes out of scope. Writes that belong
 * together run between the making of a Transaction and its Commit. Statements and transactions
 * refer to the database without owning it, so they must end before it does.
 */
#include "tools/backend/database.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace soma::backend {

namespace {

[[noreturn]] void Fail(sqlite3* database, std::string_view doing) {
    throw DatabaseError(fmt::format("The database failed to {}: {}", doing, sqlite3_errmsg(database)));
}

} // namespace

Statement::Statement(sqlite3* database, std::string_view sql) : database(database) {
    // On failure SQLite leaves the statement null, so nothing is left to finalise although the
    // destructor does not run after a throw here.
    if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        Fail(database, "prepare a statement");
}

Statement::~Statement() {
    sqlite3_finalize(statement);
}

Statement& Statement::Bind(int index, SqlValue value) {
    const int result = std::visit(
        [&]<class T>(const T& given) {
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return sqlite3_bind_null(statement, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return sqlite3_bind_int64(statement, index, given);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(statement, index, given);
            else
                return sqlite3_bind_text64(statement, index, given.data(), given.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        },
        value);
    if (result != SQLITE_OK)
        Fail(database, "bind a value");
    return *this;
}

bool Statement::Step() {
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        // Callers must stop here: another step would run the statement again with the same values.
        return false;
    default:
        Fail(database, "run a statement");
    }
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(statement, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length, since the fetch may convert the value and change its
    // size. NULL reads as an empty text; IsNull tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

Database::Database(const std::filesystem::path& file) {
    // The file holds password hashes: nobody but its owner reads it.
    const mode_t previous = umask(077);
    const int opened = sqlite3_open_v2(file.c_str(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The mask belongs to the whole process, so it is put back before anything can throw.
    umask(previous);
    if (opened != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the reason and has to be
        // closed; it is null only when memory ran out.
        const std::string reason = database ? sqlite3_errmsg(database) : "out of memory";
        sqlite3_close(database);
        throw DatabaseError(fmt::format("The database {} cannot be opened: {}", file.string(), reason));
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(database, 5000);
    Execute("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
}

Database::~Database() {
    sqlite3_close(database);
}

void Database::Execute(std::string_view script) {
    char* message = nullptr;
    if (sqlite3_exec(database, std::string(script).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError("The database failed to run a script: " + reason);
    }
}

int Database::Changes() const {
    return sqlite3_changes(database);
}

std::int64_t Database::LastInsertedId() const {
    return sqlite3_last_insert_rowid(database);
}

Transaction::Transaction(Database& database) : database(database) {
    // IMMEDIATE takes the write lock now, so no other writer can get in between a read and a write
    // of this transaction.
    database.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (done)
        return;
    try {
        database.Execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // SQLite has rolled back by itself when the failure left no transaction open.
    }
}

void Transaction::Commit() {
    database.Execute("COMMIT");
    // Set only after COMMIT has succeeded; if it throws, the destructor still rolls back.
    done = true;
}

} // namespace soma::backend

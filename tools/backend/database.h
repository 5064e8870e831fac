// A SQLite database reached through prepared statements only: outside text is always a bound value, never SQL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace soma::backend {

class DatabaseError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// One statement, stepped row by row. Throws DatabaseError.
class Statement {
public:
    Statement(sqlite3* database, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in the SQL's '?' marks.
    Statement& Bind(int index, SqlValue value);
    // Whether a row came; false when the statement is done.
    bool Step();

    std::int64_t Integer(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
};

// Not for several threads at once: the caller serialises.
class Database {
public:
    // Creates the file, private to the user, if it is missing.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that take no parameters, such as the schema.
    void Execute(std::string_view script);
    Statement Prepare(std::string_view sql) { return {database, sql}; }
    // Runs one statement with these parameters and returns how many rows it changed.
    template <class... Values>
    int Run(std::string_view sql, Values... values) {
        Statement statement = Prepare(sql);
        int index = 0;
        (statement.Bind(++index, SqlValue(values)), ...);
        statement.Step();
        return Changes();
    }
    int Changes() const;
    std::int64_t LastInsertedId() const;

private:
    sqlite3* database = nullptr;
};

// Everything between its making and Commit, or nothing.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    void Commit();

private:
    Database& database;
    bool done = false;
};

} // namespace soma::backend

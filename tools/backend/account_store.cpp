/*
 * Keeps accounts, e-mailed codes, refresh tokens, authorization codes and devices in one SQL
 * database. Codes and tokens are stored as digests with an expiry time in seconds, so a lookup
 * digests the text it is given and compares it with an unexpired row. Addresses pass through
 * NormalEmail on writing and on searching, which lets one spelling find the other. Steps that read
 * a row and then change it, or that touch two tables, run in a transaction and take effect with
 * its Commit.
 */
#include "tools/backend/account_store.h"

#include "engine/io/crypto.h"
#include "engine/text/dates.h"
#include "engine/text/text.h"

namespace soma::backend {

namespace {

// Tables that exist are left as they are, so a column added here does not reach a database made
// earlier. The codes in email_codes hang on the address and not on an account, because a
// registration code is needed before the account exists. The primary key allows one code per
// address and purpose.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    password_salt TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    password_iterations INTEGER NOT NULL,
    region TEXT NOT NULL DEFAULT '',
    fallback_region TEXT NOT NULL DEFAULT '',
    analytics_id TEXT,
    last_app_version REAL NOT NULL DEFAULT 0,
    data TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS email_codes (
    email TEXT NOT NULL,
    purpose INTEGER NOT NULL,
    digest TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (email, purpose)
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    device_id TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS authorization_codes (
    digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    redirect_uri TEXT NOT NULL,
    code_challenge TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    device_id TEXT NOT NULL,
    platform TEXT NOT NULL,
    family TEXT NOT NULL,
    app_version TEXT NOT NULL,
    registration_id TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (account_id, device_id)
);
)";

// ReadAccount reads these columns by position, so the order here and the indexes there must change
// together; password_salt, for example, is column 7.
constexpr std::string_view kAccountColumns =
    "id, name, email, region, fallback_region, last_app_version, password_iterations, password_salt, password_hash";

} // namespace

std::string NormalEmail(std::string_view email) {
    return text::ToLower(text::Trim(email));
}

bool IsPlausibleEmail(std::string_view email) {
    const std::size_t at = email.find('@');
    const bool hasBlank = std::ranges::any_of(email, [](char byte) { return byte <= ' ' || byte == 0x7F; });
    return email.size() <= 254 && !hasBlank && at != email.npos && at > 0 && email.find('@', at + 1) == email.npos &&
           email.find('.', at + 2) != email.npos && !email.ends_with('.');
}

// The tables are made here, before any method can prepare a statement on them. The store keeps
// references, so the database and the clock must outlive it.
AccountStore::AccountStore(Database& database, const Clock& clock) : database(database), clock(clock) {
    database.Execute(kSchema);
}

std::optional<Account> AccountStore::FindByEmail(std::string_view email) {
    Statement row = database.Prepare(fmt::format("SELECT {} FROM accounts WHERE email = ?", kAccountColumns));
    row.Bind(1, NormalEmail(email));
    return row.Step() ? std::optional(ReadAccount(row)) : std::nullopt;
}

std::optional<Account> AccountStore::FindById(std::int64_t id) {
    Statement row = database.Prepare(fmt::format("SELECT {} FROM accounts WHERE id = ?", kAccountColumns));
    row.Bind(1, id);
    return row.Step() ? std::optional(ReadAccount(row)) : std::nullopt;
}

std::optional<std::int64_t> AccountStore::Create(std::string_view name, std::string_view email,
                                                 const PasswordHash& password) {
    // The unique address settles a race between two registrations: the later insert is ignored and
    // adds no row, which the caller sees as an empty result instead of a database error.
    const int added = database.Run("INSERT OR IGNORE INTO accounts (email, name, password_salt, password_hash, "
                                   "password_iterations, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                                   NormalEmail(email), text::Trim(name), crypto::ToBase64(password.salt),
                                   crypto::ToBase64(password.hash), std::int64_t{password.iterations}, Now());
    // The last inserted number is read only if this insert added a row; after an ignored one it
    // would not belong to this account.
    return added ? std::optional(database.LastInsertedId()) : std::nullopt;
}

void AccountStore::SetPassword(std::int64_t id, const PasswordHash& password) {
    // The new password and the removal of the refresh tokens take effect together, so that no old
    // session can be renewed once the password has changed.
    Transaction transaction(database);
    database.Run("UPDATE accounts SET password_salt = ?, password_hash = ?, password_iterations = ? WHERE id = ?",
                 crypto::ToBase64(password.salt), crypto::ToBase64(password.hash), std::int64_t{password.iterations},
                 id);
    database.Run("DELETE FROM refresh_tokens WHERE account_id = ?", id);
    transaction.Commit();
}

// An unknown account number updates no row and is not reported, here and in the three setters that
// follow; the routes pass the number of an account they have just loaded.
void AccountStore::SetRegion(std::int64_t id, std::string_view region) {
    database.Run("UPDATE accounts SET region = ? WHERE id = ?", region, id);
}

void AccountStore::SetAnalyticsId(std::int64_t id, std::string_view analyticsId) {
    database.Run("UPDATE accounts SET analytics_id = ? WHERE id = ?", analyticsId, id);
}

void AccountStore::SetAppVersion(std::int64_t id, double version) {
    database.Run("UPDATE accounts SET last_app_version = ? WHERE id = ?", version, id);
}

void AccountStore::SetData(std::int64_t id, std::string_view json) {
    database.Run("UPDATE accounts SET data = ? WHERE id = ?", json, id);
}

// An unknown account and an account without saved data both give nothing.
std::optional<std::string> AccountStore::Data(std::int64_t id) {
    Statement row = database.Prepare("SELECT data FROM accounts WHERE id = ? AND data IS NOT NULL");
    row.Bind(1, id);
    return row.Step() ? std::optional(row.Text(0)) : std::nullopt;
}

// Replacing the row also sets its attempts back to zero. The limit on wrong codes over several
// codes is therefore kept by the caller and not in this table.
void AccountStore::SaveCode(std::string_view email, CodePurpose purpose, std::string_view code) {
    database.Run("INSERT OR REPLACE INTO email_codes (email, purpose, digest, expires_at, attempts) "
                 "VALUES (?, ?, ?, ?, 0)",
                 NormalEmail(email), std::int64_t(purpose), SecretDigest(code), Now() + kCodeLifetime.count());
}

CodeCheck AccountStore::CheckCode(std::string_view email, CodePurpose purpose, std::string_view code, bool consume) {
    const std::string address = NormalEmail(email);
    Transaction transaction(database);
    Statement row =
        database.Prepare("SELECT digest, attempts FROM email_codes WHERE email = ? AND purpose = ? AND expires_at > ?");
    row.Bind(1, address).Bind(2, std::int64_t(purpose)).Bind(3, Now());
    // A code that has expired, was not asked for or has used up its attempts reads as missing.
    // With a kCodeAttempts of 5, the fifth wrong try still returns Wrong, and from then on even
    // the right code is Missing. Nothing has been written yet, so this return needs no commit.
    if (!row.Step() || row.Integer(1) >= kCodeAttempts)
        return CodeCheck::Missing;
    const bool right = crypto::SecretsEqual(row.Text(0), SecretDigest(code));
    // A wrong try is counted, and a right one removes the code if it is to be consumed. A right
    // check without consuming leaves the row unchanged, so the same code still works in the step
    // that spends it.
    if (!right)
        database.Run("UPDATE email_codes SET attempts = attempts + 1 WHERE email = ? AND purpose = ?", address,
                     std::int64_t(purpose));
    else if (consume)
        database.Run("DELETE FROM email_codes WHERE email = ? AND purpose = ?", address, std::int64_t(purpose));
    transaction.Commit();
    return right ? CodeCheck::Accepted : CodeCheck::Wrong;
}

// The returned text is the only copy of the token, since the table holds its digest; a lost token
// cannot be recovered from the database. An account may hold several tokens at once.
std::string AccountStore::IssueRefreshToken(std::int64_t accountId, std::string_view deviceId) {
    std::string token = NewSecret();
    database.Run("INSERT INTO refresh_tokens (digest, account_id, device_id, expires_at) VALUES (?, ?, ?, ?)",
                 SecretDigest(token), accountId, deviceId, Now() + kRefreshLifetime.count());
    return token;
}

// Finding and deleting the token share one transaction, so that a token is handed over together
// with its removal. A token is already expired in the second named by expires_at.
std::optional<std::int64_t> AccountStore::TakeRefreshToken(std::string_view token) {
    Transaction transaction(database);
    Statement row = database.Prepare("SELECT account_id FROM refresh_tokens WHERE digest = ? AND expires_at > ?");
    row.Bind(1, SecretDigest(token)).Bind(2, Now());
    if (!row.Step())
        return std::nullopt;
    const std::int64_t account = row.Integer(0);
    database.Run("DELETE FROM refresh_tokens WHERE digest = ?", SecretDigest(token));
    transaction.Commit();
    return account;
}

// Deleting a digest that is not there changes nothing, so revoking twice does no harm.
void AccountStore::RevokeRefreshToken(std::string_view token) {
    database.Run("DELETE FROM refresh_tokens WHERE digest = ?", SecretDigest(token));
}

// The redirect address and the code challenge are stored with the code, so that whoever redeems it
// gets back what the grant was made for and can compare it with the request.
std::string AccountStore::IssueAuthorizationCode(const AuthorizationGrant& grant) {
    std::string code = NewSecret();
    database.Run("INSERT INTO authorization_codes (digest, account_id, redirect_uri, code_challenge, expires_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 SecretDigest(code), grant.accountId, grant.redirectUri, grant.codeChallenge,
                 Now() + kAuthorizationLifetime.count());
    return code;
}

std::optional<AuthorizationGrant> AccountStore::TakeAuthorizationCode(std::string_view code) {
    Transaction transaction(database);
    Statement row = database.Prepare("SELECT account_id, redirect_uri, code_challenge FROM authorization_codes "
                                     "WHERE digest = ? AND expires_at > ?");
    row.Bind(1, SecretDigest(code)).Bind(2, Now());
    std::optional<AuthorizationGrant> grant;
    if (row.Step())
        grant = AuthorizationGrant{row.Integer(0), row.Text(1), row.Text(2)};
    // A code that was tried is spent, whether the rest of the exchange holds or not.
    database.Run("DELETE FROM authorization_codes WHERE digest = ? OR expires_at <= ?", SecretDigest(code), Now());
    transaction.Commit();
    return grant;
}

DeviceRegistration AccountStore::RegisterDevice(std::int64_t accountId, std::string_view deviceId,
                                                std::string_view platform, std::string_view family,
                                                std::string_view appVersion) {
    // On a conflict the update leaves out registration_id and created_at, so the new identifier
    // and time passed in are dropped for a known device. The row is therefore read back below
    // instead of returning the values sent.
    database.Run("INSERT INTO devices (account_id, device_id, platform, family, app_version, registration_id, "
                 "created_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, device_id) DO UPDATE SET "
                 "platform = excluded.platform, family = excluded.family, app_version = excluded.app_version",
                 accountId, deviceId, platform, family, appVersion, crypto::NewUuid(),
                 FormatUtc(clock.UtcNow(), "%FT%TZ"));
    Statement row =
        database.Prepare("SELECT registration_id, created_at FROM devices WHERE account_id = ? AND device_id = ?");
    row.Bind(1, accountId).Bind(2, deviceId);
    // The result of Step is not examined because the statement above has just inserted or updated
    // this very row.
    row.Step();
    return {accountId, row.Text(0), std::string(deviceId), row.Text(1)};
}

bool AccountStore::IsDeviceRegistered(std::int64_t accountId, std::string_view deviceId) {
    Statement row = database.Prepare("SELECT 1 FROM devices WHERE account_id = ? AND device_id = ?");
    row.Bind(1, accountId).Bind(2, deviceId);
    return row.Step();
}

// Whole seconds since the epoch, the unit that the lifetimes are added to and that expires_at is
// compared with. A device's created_at is formatted text instead.
std::int64_t AccountStore::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count();
}

// The row must come from a query over kAccountColumns that has just stepped onto a result. Salt
// and hash are stored as Base64 text and turned back into raw bytes here, the reverse of what
// Create and SetPassword do.
Account AccountStore::ReadAccount(const Statement& row) const {
    return {.id = row.Integer(0),
            .name = row.Text(1),
            .email = row.Text(2),
            .region = row.Text(3),
            .fallbackRegion = row.Text(4),
            .lastAppVersion = row.Real(5),
            .password = {.iterations = static_cast<int>(row.Integer(6)),
                         .salt = crypto::FromBase64(row.Text(7)).value_or(""),
                         .hash = crypto::FromBase64(row.Text(8)).value_or("")}};
}

} // namespace soma::backend

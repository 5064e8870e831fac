// Accounts and the secrets that lead to them: e-mail codes, refresh tokens and authorisation codes. Not for several
// threads at once: the caller serialises.
#pragma once

#include "engine/core/clock.h"
#include "tools/backend/credentials.h"
#include "tools/backend/database.h"

#include <optional>

namespace soma::backend {

struct Account {
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string region;
    std::string fallbackRegion;
    double lastAppVersion = 0;
    PasswordHash password;
};

enum class CodePurpose { Registration, PasswordReset };

enum class CodeCheck { Accepted, Wrong, Missing };

struct AuthorizationGrant {
    std::int64_t accountId = 0;
    std::string redirectUri;
    std::string codeChallenge;
};

struct DeviceRegistration {
    std::int64_t accountId = 0;
    std::string registrationId;
    std::string deviceId;
    std::string createdAt;
};

class AccountStore {
public:
    static constexpr std::chrono::seconds kCodeLifetime = 15min;
    static constexpr int kCodeAttempts = 5;
    static constexpr std::chrono::seconds kRefreshLifetime = std::chrono::days(30);
    static constexpr std::chrono::seconds kAuthorizationLifetime = 10min;

    // Makes the tables that are missing.
    AccountStore(Database& database, const Clock& clock);

    // E-mail addresses are compared as NormalEmail gives them.
    std::optional<Account> FindByEmail(std::string_view email);
    std::optional<Account> FindById(std::int64_t id);
    // Nothing when the address is taken.
    std::optional<std::int64_t> Create(std::string_view name, std::string_view email, const PasswordHash& password);
    // Also signs the account out everywhere.
    void SetPassword(std::int64_t id, const PasswordHash& password);
    void SetRegion(std::int64_t id, std::string_view region);
    void SetAnalyticsId(std::int64_t id, std::string_view analyticsId);
    void SetAppVersion(std::int64_t id, double version);
    void SetData(std::int64_t id, std::string_view json);
    std::optional<std::string> Data(std::int64_t id);

    // Replaces an earlier code of the same purpose.
    void SaveCode(std::string_view email, CodePurpose purpose, std::string_view code);
    // A code is good for a few attempts; one that is consumed is gone.
    CodeCheck CheckCode(std::string_view email, CodePurpose purpose, std::string_view code, bool consume);

    std::string IssueRefreshToken(std::int64_t accountId, std::string_view deviceId);
    // The account of a token that is valid, which this revokes: each token is used once.
    std::optional<std::int64_t> TakeRefreshToken(std::string_view token);
    void RevokeRefreshToken(std::string_view token);

    std::string IssueAuthorizationCode(const AuthorizationGrant& grant);
    // Once only, and only in time.
    std::optional<AuthorizationGrant> TakeAuthorizationCode(std::string_view code);

    DeviceRegistration RegisterDevice(std::int64_t accountId, std::string_view deviceId, std::string_view platform,
                                      std::string_view family, std::string_view appVersion);
    bool IsDeviceRegistered(std::int64_t accountId, std::string_view deviceId);

private:
    std::int64_t Now() const;
    Account ReadAccount(const Statement& row) const;

    Database& database;
    const Clock& clock;
};

// Trimmed and in lower case.
std::string NormalEmail(std::string_view email);
bool IsPlausibleEmail(std::string_view email);

} // namespace soma::backend

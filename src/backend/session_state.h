#pragma once

#include "backend/backend_api.h"

namespace soma {

// Whether someone is signed in, and who, as far as this device knows.
class ISessionState {
public:
    virtual ~ISessionState() = default;

    // While tokens are held.
    virtual bool IsActive() const = 0;
    // From the profile last loaded, and empty without a session, so that no earlier account shows.
    virtual std::string DisplayName() const = 0;
    virtual std::string Email() const = 0;
    // The account's identifier, which the update check passes on.
    virtual std::string ClientCode() const = 0;
};

class SessionState final : public ISessionState {
public:
    SessionState(const IAuthTokenProvider& tokens, const IBackendApi& backend) : tokens(tokens), backend(backend) {}

    bool IsActive() const override { return tokens.HasTokens(); }
    std::string DisplayName() const override { return Profile(&AccountProfile::name); }
    std::string Email() const override { return Profile(&AccountProfile::email); }
    std::string ClientCode() const override { return Profile(&AccountProfile::id); }

private:
    std::string Profile(std::string AccountProfile::* field) const {
        const std::optional<AccountProfile>& profile = backend.CachedProfile();
        return IsActive() && profile ? (*profile).*field : std::string();
    }

    const IAuthTokenProvider& tokens;
    const IBackendApi& backend;
};

} // namespace soma

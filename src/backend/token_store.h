#pragma once

#include "backend/backend_endpoints.h"

namespace soma {

class SecurePrefs;

// Nobody is signed in, or the access token could not be renewed.
class AuthError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// Keeps the signed-in user's tokens, encrypted, from one start to the next. Only Clear signs out.
class IAuthTokenProvider {
public:
    virtual ~IAuthTokenProvider() = default;

    virtual bool HasTokens() const = 0;
    virtual void SetTokens(const TokenSet& tokens) = 0;
    virtual void Clear() = 0;

    // Renews it first if it expires within two minutes. Both throw AuthError.
    virtual Task<std::string> GetAccessTokenAsync() = 0;
    virtual std::string RefreshToken() const = 0;
};

class AuthTokenStore final : public Object, public IAuthTokenProvider {
public:
    AuthTokenStore(IBackendEndpoints& endpoints, ILogService& log, SecurePrefs& securePrefs, const MainLoop& loop);

    bool HasTokens() const override { return current.has_value(); }
    void SetTokens(const TokenSet& tokens) override;
    void Clear() override;
    Task<std::string> GetAccessTokenAsync() override;
    std::string RefreshToken() const override { return Tokens().refreshToken; }

private:
    const TokenSet& Tokens() const;
    bool IsAccessTokenExpired(std::string_view token) const;

    IBackendEndpoints& endpoints;
    ILogService& log;
    SecurePrefs& securePrefs;
    const Clock& clock;
    std::optional<TokenSet> current;
    int signOuts = 0;
};

} // namespace soma

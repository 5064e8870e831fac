/*
 * Keeps the signed-in user's tokens in memory and in the secure preferences, and hands out an
 * access token that is renewed shortly before it expires. The constructor loads the stored set,
 * SetTokens and Clear change both places together, and GetAccessTokenAsync renews through
 * endpoints. An empty current means that nobody is signed in.
 */
#include "backend/token_store.h"

#include "engine/io/crypto.h"
#include "services/settings/secure_prefs.h"

namespace soma {

namespace {

constexpr std::string_view kTokensPreference = "account.tokens";
constexpr std::chrono::seconds kExpiryMargin = 120s;

struct Claims {
    std::optional<std::int64_t> exp;

    SOMA_JSON(exp)
};

} // namespace

AuthTokenStore::AuthTokenStore(IBackendEndpoints& endpoints, ILogService& log, SecurePrefs& securePrefs,
                               const MainLoop& loop)
    : endpoints(endpoints), log(log), securePrefs(securePrefs), clock(loop.GetClock()) {
    if (!securePrefs.HasSecureKey(kTokensPreference))
        return;
    try {
        // An empty parse result throws at value(), so it ends like malformed JSON: a warning, and
        // nobody signed in.
        current = ParseJson<TokenSet>(securePrefs.GetSecureString(kTokensPreference)).value();
    } catch (const std::exception& error) {
        log.Warning("The stored tokens are unusable: {}", error.what());
        return;
    }
    // Tokens that were stored in the clear do not stay so.
    if (!securePrefs.HasSecureValue(kTokensPreference))
        SetTokens(*current);
}

void AuthTokenStore::SetTokens(const TokenSet& tokens) {
    // The constructor passes *current itself, so this assignment must also work on its own source.
    current = tokens;
    securePrefs.SetSecureString(kTokensPreference, ToJson(tokens));
    securePrefs.SaveSecurePrefs();
    log.Info("The tokens are stored");
}

void AuthTokenStore::Clear() {
    current.reset();
    ++signOuts;
    securePrefs.DeleteSecureKey(kTokensPreference);
    securePrefs.SaveSecurePrefs();
    log.Info("The tokens are cleared");
}

Task<std::string> AuthTokenStore::GetAccessTokenAsync() {
    if (!IsAccessTokenExpired(Tokens().accessToken))
        co_return Tokens().accessToken;

    log.Info("Renewing the access token");
    // Clear may run during the wait and raises the counter. Without the comparison, the renewed
    // tokens would be stored and sign the user in again.
    const int signOutsBefore = signOuts;
    const ApiResult<TokenSet> result = co_await endpoints.RefreshTokensAsync(RefreshToken());
    if (signOuts != signOutsBefore)
        throw AuthError("The user signed out meanwhile");
    // The old tokens stay in place after a failure, so a later call can try again.
    if (!result.IsSuccess()) {
        log.Warning("Renewing failed: {} (status {})", result.error, result.statusCode);
        throw AuthError("The access token could not be renewed: " + result.error);
    }
    SetTokens(*result.value);
    co_return result.value->accessToken;
}

const TokenSet& AuthTokenStore::Tokens() const {
    if (!current)
        throw AuthError("Nobody is signed in");
    return *current;
}

// A token of other than three parts, or without a readable exp, counts as expired and leads to a
// renewal. With exp 1000 and the margin of 120 s, it holds at 879 and is expired at 880.
bool AuthTokenStore::IsAccessTokenExpired(std::string_view token) const {
    const std::vector<std::string> parts = text::Split(token, '.');
    if (parts.size() != 3)
        return true;
    try {
        const std::int64_t expiry = ParseJson<Claims>(crypto::FromBase64Url(parts[1]).value()).value().exp.value();
        return std::chrono::system_clock::to_time_t(clock.UtcNow() + kExpiryMargin) >= expiry;
    } catch (const std::exception& error) {
        log.Warning("The access token names no expiry: {}", error.what());
        return true;
    }
}

} // namespace soma

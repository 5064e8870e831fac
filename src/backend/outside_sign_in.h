// What the sign-ins through someone else give the backend client to exchange for tokens. The accounts feature makes
// both; the backend client only asks. Main thread only.
#pragma once

#include "engine/core/task.h"

#include <optional>
#include <string>

namespace soma {

// An authorisation code from the system browser, with what proves that this program asked for it.
struct BrowserAuthorization {
    std::string code;
    // The loopback address that the code came back to, which the exchange must name again.
    std::string redirectUri;
    // The proof key whose challenge went out with the request.
    std::string codeVerifier;
};

class IBrowserAuthorization {
public:
    virtual ~IBrowserAuthorization() = default;
    // None when the user refused, the answer was not ours, or nothing came back in time.
    virtual Task<std::optional<BrowserAuthorization>> AuthorizeAsync() = 0;
};

struct ProviderSignInResult {
    std::string identityToken;
    std::string authorizationCode;

    bool IsValid() const;
};

class IProviderSignIn {
public:
    virtual ~IProviderSignIn() = default;
    virtual Task<ProviderSignInResult> AuthenticateAsync() = 0;
};

} // namespace soma

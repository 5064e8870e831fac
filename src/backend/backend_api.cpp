/*
 * Carries out the account's work against the backend: signing in and out, profiles, and
 * registering the device, region and analytics identifier. The three sign-ins get a TokenSet in
 * their own way and meet in CompleteSignInAsync, which stores the tokens, registers the device,
 * loads the profile and starts the background steps. They share the token store, the kept profile,
 * the kept registration and lastError; SignOutAsync empties the first three once the backend
 * agrees. Where a method has a result, a failed request shows as false, an empty optional or
 * AccountLookup::Failed.
 */
#include "backend/backend_api.h"

#include "engine/io/device.h"
#include "services/region_service.h"

namespace soma {
namespace {

// A success counts only with a reply that says yes.
bool IsOk(const ApiResult<StatusResponse>& result) {
    return result.IsSuccess() && result.value && result.value->ok;
}

std::string_view KindName(ApiErrorKind kind) {
    switch (kind) {
    case ApiErrorKind::None:
        return "none";
    case ApiErrorKind::Network:
        return "network";
    case ApiErrorKind::HttpStatus:
        return "status";
    case ApiErrorKind::InvalidResponse:
        return "invalid reply";
    }
    return "unknown";
}

} // namespace

// Chooses between Error and Warning for LogApiFailure. A 503 or an unreadable reply is severe in
// any case; a 404 is severe only when clientErrorsExpected is false, so a refused password stays a
// warning at sign-in. A Network failure without an HTTP error status is not severe.
bool BackendApi::IsSevereFailure(const ApiFailure& failure, bool clientErrorsExpected) {
    const bool clientError = failure.statusCode >= 400 && failure.statusCode < 500;
    return failure.kind == ApiErrorKind::InvalidResponse || failure.statusCode >= 500 ||
           (!clientErrorsExpected && failure.kind == ApiErrorKind::HttpStatus && clientError);
}

void BackendApi::LogApiFailure(std::string_view operation, const ApiFailure& failure, bool clientErrorsExpected) {
    const std::string line = fmt::format("{} failed: {} (status {}, {})", operation, failure.error, failure.statusCode,
                                         KindName(failure.kind));
    log.Log(IsSevereFailure(failure, clientErrorsExpected) ? LogLevel::Error : LogLevel::Warning, line);
}

Task<bool> BackendApi::RegisterAccountAsync(AccountRegistrationRequest request) {
    const ApiResult<StatusResponse> result = co_await endpoints.PostRegistrationAsync(request);
    // A body of null is a success without a value, so both tests are needed before the value is
    // read.
    if (!result.IsSuccess() || !result.value) {
        LogApiFailure("Registering the account", result, true);
        co_return false;
    }
    if (result.value->ok)
        log.Info("The account was registered: {}", result.value->message);
    else
        log.Warning("The account was not registered: {}", result.value->message);
    co_return result.value->ok;
}

// Serves both steps of the form: with a blank newPassword the code is only checked. A failed
// request and a refusal both give false and differ only in the log.
Task<bool> BackendApi::SubmitEmailFormAsync(EmailFormRequest request) {
    const ApiResult<StatusResponse> result = co_await endpoints.VerifyEmailCodeAsync(request);
    if (!result.IsSuccess() || !result.value) {
        log.Warning("The e-mail form was not sent: {} (status {}, {})", result.error, result.statusCode,
                    KindName(result.kind));
        co_return false;
    }
    if (!result.value->ok)
        log.Warning("The e-mail form was refused");
    co_return result.value->ok;
}

// False covers a missing account, a failed request and an exception alike. AccountExistsAsync asks
// the same endpoint and tells a missing account from a failure.
Task<bool> BackendApi::CheckAccountExistsAsync(std::string email) {
    try {
        const ApiResult<StatusResponse> result = co_await endpoints.CheckAccountAsync(email);
        if (!result.IsSuccess() || !result.value) {
            LogApiFailure("Looking up the account", result, true);
            co_return false;
        }
        if (result.value->ok)
            log.Info("The account exists");
        else
            log.Info("There is no such account: {}", result.value->message);
        co_return result.value->ok;
    } catch (const std::exception& error) {
        log.Error("Looking up the account failed: {}", error.what());
        co_return false;
    }
}

// An empty string stands for nobody signed in. Testing HasTokens first lets callers end quietly
// instead of asking for a token without a session, where RegisterDeviceAsync prepares for an
// AuthError.
Task<std::string> BackendApi::SignedInTokenAsync() {
    if (!tokens.HasTokens())
        co_return std::string();
    co_return co_await tokens.GetAccessTokenAsync();
}

Task<bool> BackendApi::SubmitAccountDataAsync(std::string json) {
    const std::string token = co_await SignedInTokenAsync();
    if (token.empty()) {
        log.Warning("The account data needs a signed-in user");
        co_return false;
    }
    const ApiResult<StatusResponse> result = co_await endpoints.PutAccountDataAsync(json, token);
    if (!result.IsSuccess() || !result.value) {
        LogApiFailure("Sending the account data", result, false);
        co_return false;
    }
    if (result.value->ok)
        log.Info("The account data was kept: {}", result.value->message);
    else
        log.Warning("The account data was refused: {}", result.value->message);
    co_return result.value->ok;
}

// Hands this device's id to the status endpoint and returns the reply's registered flag. False
// also stands for no session or a failed request, and the kept registration is left as it was.
Task<bool> BackendApi::SendDeviceIdAsync() {
    const std::string token = co_await SignedInTokenAsync();
    if (token.empty())
        co_return false;
    const ApiResult<DeviceStatusReply> result = co_await endpoints.GetDeviceStatusAsync(device.Id(), token);
    if (!result.IsSuccess() || !result.value) {
        log.Warning("The device was not reported: {}", result.error);
        co_return false;
    }
    co_return result.value->registered;
}

// Without a token the kept profile stays untouched; once a reply or failure is in, it is either
// replaced or dropped. The operation only opens the log lines, and is taken by value because a
// reference could dangle across a suspension.
Task<std::optional<AccountProfile>> BackendApi::FetchProfileAsync(std::string operation) {
    const std::string token = co_await SignedInTokenAsync();
    if (token.empty()) {
        log.Warning("{}: nobody is signed in", operation);
        co_return std::nullopt;
    }
    ApiResult<AccountProfile> result = co_await endpoints.GetMyProfileAsync(token);
    if (result.IsSuccess() && result.value) {
        cachedProfile = std::move(result.value);
        co_return cachedProfile;
    }
    log.Warning("{} failed: {} (status {}, {})", operation, result.error, result.statusCode, KindName(result.kind));
    // After this GetProfileAsync asks the backend again rather than answering with a profile that
    // could not be renewed.
    cachedProfile.reset();
    co_return std::nullopt;
}

Task<std::optional<AccountProfile>> BackendApi::ReloadProfileAsync() {
    return FetchProfileAsync("Loading the profile");
}

Task<std::optional<AccountProfile>> BackendApi::GetProfileAsync() {
    // The kept profile is given without a request or a look at the session, so whatever ends or
    // changes the session has to reset it, as SignOutAsync and CompleteSignInAsync do.
    if (cachedProfile) {
        log.Warning("The kept profile is used");
        return CompletedTask(cachedProfile);
    }
    return FetchProfileAsync("Getting the profile");
}

Task<std::optional<AccountProfile>> BackendApi::LookupProfileAsync(std::string email) {
    const std::string token = co_await tokens.GetAccessTokenAsync();
    ApiResult<AccountProfile> result = co_await endpoints.GetProfileByKeyAsync(email, token);
    if (result.IsSuccess() && result.value)
        co_return std::move(result.value);
    log.Warning("Looking up a profile failed: {} (status {}, {})", result.error, result.statusCode,
                KindName(result.kind));
    co_return std::nullopt;
}

Task<std::optional<AccountProfile>> BackendApi::LookupProfileAlternateAsync(std::string id) {
    const std::string token = co_await tokens.GetAccessTokenAsync();
    ApiResult<AccountProfile> result = co_await endpoints.GetProfileByAlternateKeyAsync(id, token);
    if (result.IsSuccess() && result.value)
        co_return std::move(result.value);
    log.Warning("Looking up a profile by id failed: {} (status {}, {})", result.error, result.statusCode,
                KindName(result.kind));
    co_return std::nullopt;
}

// A kept registration with a non-blank id is returned without a request, even when the caller
// passes another record. A reply with a blank id is kept too, but the next call sends again.
Task<std::optional<DeviceRegistrationRecord>> BackendApi::RegisterDeviceAsync(std::optional<DeviceRecord> record) {
    if (registration && !text::IsBlank(registration->registrationId))
        co_return registration;
    std::optional<DeviceRegistrationRecord> registered;
    try {
        const std::string token = co_await tokens.GetAccessTokenAsync();
        ApiResult<DeviceRegistrationRecord> result =
            co_await endpoints.PutDeviceRegistrationAsync(record.value_or(DeviceRecord::Of(device)), token);
        if (result.IsSuccess() && result.value)
            registered = registration = std::move(result.value);
        else
            LogApiFailure("Registering the device", result, false);
    } catch (const AuthError& error) {
        // Only AuthError ends here; other exceptions go on to the caller, unlike in
        // RegisterDeviceIfNeededAsync.
        log.Warning("The device cannot be registered without a session: {}", error.what());
    }
    if (!registered)
        log.Warning("The device is not registered");
    co_return registered;
}

// Catches every std::exception, so a failed registration cannot keep CompleteSignInAsync from
// loading the profile.
Task<> BackendApi::RegisterDeviceIfNeededAsync() {
    if (registration && !text::IsBlank(registration->registrationId))
        co_return;
    try {
        const std::string token = co_await tokens.GetAccessTokenAsync();
        if (text::IsBlank(token))
            co_return;
        ApiResult<DeviceRegistrationRecord> result =
            co_await endpoints.PutDeviceRegistrationAsync(DeviceRecord::Of(device), token);
        if (result.IsSuccess() && result.value)
            registration = std::move(result.value);
        else
            log.Warning("Registering the device failed: {} (status {}, {})", result.error, result.statusCode,
                        KindName(result.kind));
    } catch (const std::exception& error) {
        log.Warning("Registering the device failed: {}", error.what());
    }
}

Task<> BackendApi::SyncRegionAsync() {
    // A stored region wins over the device's country: with DE stored on a device that reports FR,
    // DE is sent.
    const std::string region = GetStoredRegion(preferences).value_or(device.Country());
    // A region already in the kept profile is not overwritten. With no kept profile that cannot be
    // told, and the region is sent.
    if (text::IsBlank(region) || (cachedProfile && !text::IsBlank(cachedProfile->region)))
        co_return;
    const std::string token = co_await tokens.GetAccessTokenAsync();
    if (text::IsBlank(token))
        co_return;
    const ApiResult<StatusResponse> result = co_await endpoints.PatchRegionAsync(region, token);
    if (!result.IsSuccess())
        log.Warning("The region was not sent: {} (status {}, {})", result.error, result.statusCode,
                    KindName(result.kind));
    else if (cachedProfile)
        cachedProfile->region = region;
}

Task<> BackendApi::RegisterAnalyticsIdAsync() {
    // The identifier is awaited first, up to kAnalyticsIdTimeout, so no token is asked for when
    // there is nothing to send.
    const std::string id = co_await reporter.GetDeviceIdAsync(kAnalyticsIdTimeout);
    if (text::IsBlank(id))
        co_return;
    const std::string token = co_await tokens.GetAccessTokenAsync();
    if (text::IsBlank(token))
        co_return;
    const ApiResult<StatusResponse> result = co_await endpoints.PostAnalyticsIdAsync(id, token);
    if (!result.IsSuccess())
        log.Warning("The analytics identifier was not sent: {} (status {}, {})", result.error, result.statusCode,
                    KindName(result.kind));
}

Task<bool> BackendApi::ReportAppVersionAsync(double version) {
    const std::string token = co_await SignedInTokenAsync();
    if (token.empty()) {
        log.Warning("The version is reported only for a signed-in user");
        co_return false;
    }
    const ApiResult<StatusResponse> result = co_await endpoints.PatchAppVersionAsync(version, token);
    if (!result.IsSuccess()) {
        log.Warning("The version was not reported: {}", result.error);
        co_return false;
    }
    // Keeps the profile that GetProfileAsync hands out in step with what was just reported,
    // without loading it again.
    if (cachedProfile)
        cachedProfile->lastAppVersion = version;
    co_return true;
}

// The local session ends only after the backend confirms. On a failed request or a refusal the
// tokens, profile and registration stay, so the user is still signed in and can try again.
Task<bool> BackendApi::SignOutAsync() {
    const ApiResult<StatusResponse> result = co_await endpoints.RevokeRefreshTokenAsync(tokens.RefreshToken());
    if (!result.IsSuccess()) {
        LogApiFailure("Signing out", result, false);
        co_return false;
    }
    if (!IsOk(result)) {
        log.Warning("The backend did not sign the user out");
        co_return false;
    }
    tokens.Clear();
    cachedProfile.reset();
    registration.reset();
    log.Info("Signed out");
    co_return true;
}

} // namespace soma

namespace soma {

bool ProviderSignInResult::IsValid() const {
    return !text::IsBlank(identityToken);
}

// Gives either the fixed refusal text or nothing, so the server's own wording never reaches
// lastError.
std::string BackendApi::FailureHint(std::string_view error) {
    if (text::IsBlank(error))
        return {};
    return text::ContainsIgnoreCase(error, kSignInRefusal) ? std::string(kSignInRefusal) : std::string();
}

std::string BackendApi::TruncateServerText(std::string_view serverText) {
    static constexpr std::array<std::string_view, 6> kSecretWords{"token", "password", "secret",
                                                                  "code",  "key",      "bearer"};
    constexpr std::size_t kKept = 500;
    if (text::IsBlank(serverText))
        return "(no text)";
    const std::string lower = text::ToLower(serverText);
    // One of these words anywhere withholds the whole text, even inside another word: "decode"
    // holds "code".
    if (std::ranges::any_of(kSecretWords, [&](std::string_view word) { return text::Contains(lower, word); }))
        return fmt::format("({} characters withheld)", text::Length(serverText));
    // A text of 500 characters passes unchanged; of 501 the first 500 are kept and an ellipsis is
    // added.
    if (text::Length(serverText) <= kKept)
        return std::string(serverText);
    return std::string(text::Left(serverText, kKept)) + "…";
}

// An ok of false means Missing. A request that failed, even with a 404, means Failed, as does a
// reply without a value.
Task<AccountLookup> BackendApi::AccountExistsAsync(std::string email) {
    const ApiResult<StatusResponse> result = co_await endpoints.CheckAccountAsync(email);
    if (result.IsSuccess() && result.value)
        co_return result.value->ok ? AccountLookup::Exists : AccountLookup::Missing;
    LogApiFailure("Looking up the account", result, true);
    co_return AccountLookup::Failed;
}

// The order matters: both kept records are emptied first, or RegisterDeviceIfNeededAsync would
// return early with the previous user's registration and GetProfileAsync with their profile. The
// tokens are set before both calls, which need them. The parameter hides the member, hence this->.
Task<> BackendApi::CompleteSignInAsync(TokenSet tokens) {
    lastError.clear();
    // Whatever was kept belonged to whoever was signed in before.
    cachedProfile.reset();
    registration.reset();
    this->tokens.SetTokens(tokens);
    co_await RegisterDeviceIfNeededAsync();
    cachedProfile = co_await GetProfileAsync();
    // Not awaited, so the sign-in does not wait for it to finish. It comes after the profile
    // because SyncRegionAsync looks there for a region.
    backgroundSteps = RunBackgroundStepsAsync();
}

// Their outcome is only logged.
Task<> BackendApi::RunBackgroundStepsAsync() {
    co_await SyncRegionAsync();
    co_await RegisterAnalyticsIdAsync();
}

Task<bool> BackendApi::EmailSignInAsync(EmailSignInRequest request) {
    lastError.clear();
    const ApiResult<TokenSet> result = co_await endpoints.EmailSignInAsync(request);
    if (!result.IsSuccess()) {
        // The client withholds a reply that speaks of the password, so the refusal is also known by its status.
        lastError = result.statusCode == 401 ? std::string(kSignInRefusal) : FailureHint(result.error);
        LogApiFailure("Signing in by e-mail", result, true);
        co_return false;
    }
    co_await CompleteSignInAsync(*result.value);
    co_return true;
}

Task<bool> BackendApi::BrowserSignInAsync() {
    lastError.clear();
    if (!browser) {
        log.Warning("The browser sign-in is not offered here");
        co_return false;
    }
    const std::optional<BrowserAuthorization> authorization = co_await browser->AuthorizeAsync();
    if (!authorization || text::IsBlank(authorization->code)) {
        log.Warning("The browser gave no authorisation code");
        co_return false;
    }
    // The redirect address and verifier have to come from the same authorisation as the code,
    // since an OAuth server using PKCE checks them together.
    const ApiResult<TokenSet> result = co_await endpoints.ExchangeBrowserCodeAsync(
        authorization->code, authorization->redirectUri, authorization->codeVerifier);
    if (!result.IsSuccess()) {
        lastError = FailureHint(result.error);
        if (!result.error.empty())
            LogApiFailure("Exchanging the browser's code", result, true);
        co_return false;
    }
    co_await CompleteSignInAsync(*result.value);
    co_return true;
}

Task<bool> BackendApi::ProviderSignInAsync() {
    lastError.clear();
    log.Info("Signing in through the provider");
    // A missing provider gives an empty result, which IsValid refuses, so both cases share one way
    // out.
    const ProviderSignInResult answer = provider ? co_await provider->AuthenticateAsync() : ProviderSignInResult{};
    if (!answer.IsValid()) {
        log.Warning("The provider gave no identity");
        co_return false;
    }
    log.Info("The provider answered, with an authorisation code: {}", !text::IsBlank(answer.authorizationCode));
    const ApiResult<TokenSet> result =
        co_await endpoints.ExchangeProviderTokenAsync(answer.identityToken, answer.authorizationCode);
    if (!result.IsSuccess()) {
        lastError = FailureHint(result.error);
        // Written as an error whatever the status, unlike LogApiFailure, and with the server's
        // text passed through TruncateServerText.
        log.Error("The provider's sign-in failed: status {}, {}, {}", result.statusCode, KindName(result.kind),
                  TruncateServerText(result.error));
        co_return false;
    }
    log.Info("The provider's sign-in was taken: status {}", result.statusCode);
    co_await CompleteSignInAsync(*result.value);
    log.Info("Signed in through the provider");
    co_return true;
}

} // namespace soma

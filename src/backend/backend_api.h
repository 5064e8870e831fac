#pragma once

#include "backend/backend_endpoints.h"
#include "backend/outside_sign_in.h"
#include "backend/token_store.h"
#include "services/analytics/event_reporter.h"

namespace soma {

// What the backend says of an address: only its "no such account" is Missing; any failure to ask is Failed.
enum class AccountLookup { Exists, Missing, Failed };

// The account-level face of the backend. A failure of the backend never escapes: it becomes false or null and a log
// line. A missing session does escape, as AuthError, where the operation needs one and says so.
class IBackendApi {
public:
    virtual ~IBackendApi() = default;

    // The cached registration, else a new one. Null on failure.
    virtual Task<std::optional<DeviceRegistrationRecord>> RegisterDeviceAsync(std::optional<DeviceRecord> record) = 0;
    virtual Task<bool> RegisterAccountAsync(AccountRegistrationRequest request) = 0;
    // Always asks the backend, and keeps the answer.
    virtual Task<std::optional<AccountProfile>> ReloadProfileAsync() = 0;
    // The kept profile, else that of the backend.
    virtual Task<std::optional<AccountProfile>> GetProfileAsync() = 0;
    virtual Task<std::optional<AccountProfile>> LookupProfileAsync(std::string email) = 0;
    virtual Task<std::optional<AccountProfile>> LookupProfileAlternateAsync(std::string id) = 0;
    virtual Task<bool> SubmitAccountDataAsync(std::string json) = 0;
    virtual Task<bool> SendDeviceIdAsync() = 0;
    // Throws AuthError when nobody is signed in. Forgets the tokens only when the backend agreed.
    virtual Task<bool> SignOutAsync() = 0;
    virtual Task<bool> SubmitEmailFormAsync(EmailFormRequest request) = 0;
    virtual Task<bool> CheckAccountExistsAsync(std::string email) = 0;
    virtual Task<AccountLookup> AccountExistsAsync(std::string email) = 0;
    virtual Task<bool> ReportAppVersionAsync(double version) = 0;

    // The three sign-ins: each exchanges its credential for tokens, keeps them, forgets what belonged to an earlier
    // user, registers the device and loads the profile. False for any failure of the backend; what the browser or
    // the token store throws escapes.
    virtual Task<bool> EmailSignInAsync(EmailSignInRequest request) = 0;
    virtual Task<bool> BrowserSignInAsync() = 0;
    virtual Task<bool> ProviderSignInAsync() = 0;
    // kSignInRefusal after a sign-in that the backend refused for its credentials; empty otherwise.
    virtual const std::string& LastError() const = 0;

    virtual const std::optional<AccountProfile>& CachedProfile() const = 0;
    virtual const std::optional<DeviceRegistrationRecord>& DeviceRegistration() const = 0;
};

class BackendApi final : public Object, public IBackendApi {
public:
    // Part of what the backend answers to a wrong e-mail address or password.
    static constexpr std::string_view kSignInRefusal = "the password is wrong";

    // How long the analytics service may take to name its identifier of the device.
    static constexpr std::chrono::milliseconds kAnalyticsIdTimeout{3000};

    BackendApi(IBackendEndpoints& endpoints, IAuthTokenProvider& tokens, ILogService& log, const Device& device,
               const Preferences& preferences, IEventReporter& reporter, IBrowserAuthorization* browser,
               IProviderSignIn* provider)
        : endpoints(endpoints),
          tokens(tokens),
          log(log),
          device(device),
          preferences(preferences),
          reporter(reporter),
          browser(browser),
          provider(provider) {}

    Task<std::optional<DeviceRegistrationRecord>> RegisterDeviceAsync(std::optional<DeviceRecord> record) override;
    Task<bool> RegisterAccountAsync(AccountRegistrationRequest request) override;
    Task<std::optional<AccountProfile>> ReloadProfileAsync() override;
    Task<std::optional<AccountProfile>> GetProfileAsync() override;
    Task<std::optional<AccountProfile>> LookupProfileAsync(std::string email) override;
    Task<std::optional<AccountProfile>> LookupProfileAlternateAsync(std::string id) override;
    Task<bool> SubmitAccountDataAsync(std::string json) override;
    Task<bool> SendDeviceIdAsync() override;
    Task<bool> SignOutAsync() override;
    Task<bool> SubmitEmailFormAsync(EmailFormRequest request) override;
    Task<bool> CheckAccountExistsAsync(std::string email) override;
    Task<AccountLookup> AccountExistsAsync(std::string email) override;
    Task<bool> ReportAppVersionAsync(double version) override;
    Task<bool> EmailSignInAsync(EmailSignInRequest request) override;
    Task<bool> BrowserSignInAsync() override;
    Task<bool> ProviderSignInAsync() override;
    const std::string& LastError() const override { return lastError; }

    const std::optional<AccountProfile>& CachedProfile() const override { return cachedProfile; }
    const std::optional<DeviceRegistrationRecord>& DeviceRegistration() const override { return registration; }

    // Steps of a sign-in, which go quietly when they cannot.
    Task<> RegisterDeviceIfNeededAsync();
    Task<> SyncRegionAsync();
    // Gives the signed-in account the analytics service's identifier of this device, when it names one.
    Task<> RegisterAnalyticsIdAsync();

    // The marker when the error text holds it, in any letter case; empty otherwise.
    static std::string FailureHint(std::string_view error);
    // A text from the server as a log line may carry it: blank, cut to 500 characters, or only its length where it
    // may hold a secret.
    static std::string TruncateServerText(std::string_view text);

    // An invalid reply, a server error, or a client error that was not expected.
    static bool IsSevereFailure(const ApiFailure& failure, bool clientErrorsExpected);

private:
    // The access token, or nothing without a session: the token store throws for nobody, and these callers would
    // rather say so and go on.
    Task<std::string> SignedInTokenAsync();
    void LogApiFailure(std::string_view operation, const ApiFailure& failure, bool clientErrorsExpected);
    Task<std::optional<AccountProfile>> FetchProfileAsync(std::string operation);
    Task<> CompleteSignInAsync(TokenSet tokens);
    Task<> RunBackgroundStepsAsync();

    IBackendEndpoints& endpoints;
    IAuthTokenProvider& tokens;
    ILogService& log;
    const Device& device;
    const Preferences& preferences;
    IEventReporter& reporter;
    std::optional<AccountProfile> cachedProfile;
    std::optional<DeviceRegistrationRecord> registration;
    IBrowserAuthorization* browser;
    IProviderSignIn* provider;
    std::string lastError;
    Task<> backgroundSteps = CompletedTask();
};

} // namespace soma

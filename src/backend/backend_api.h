#pragma once

#include "backend/backend_endpoints.h"
#include "backend/token_store.h"
#include "services/analytics/event_reporter.h"

namespace soma {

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
    virtual Task<bool> ReportAppVersionAsync(double version) = 0;

    virtual const std::optional<AccountProfile>& CachedProfile() const = 0;
    virtual const std::optional<DeviceRegistrationRecord>& DeviceRegistration() const = 0;
};

class BackendApi final : public Object, public IBackendApi {
public:
    // How long the analytics service may take to name its identifier of the device.
    static constexpr std::chrono::milliseconds kAnalyticsIdTimeout{3000};

    BackendApi(IBackendEndpoints& endpoints, IAuthTokenProvider& tokens, ILogService& log, const Device& device,
               const Preferences& preferences, IEventReporter& reporter)
        : endpoints(endpoints),
          tokens(tokens),
          log(log),
          device(device),
          preferences(preferences),
          reporter(reporter) {}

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
    Task<bool> ReportAppVersionAsync(double version) override;

    const std::optional<AccountProfile>& CachedProfile() const override { return cachedProfile; }
    const std::optional<DeviceRegistrationRecord>& DeviceRegistration() const override { return registration; }

    // Steps of a sign-in, which go quietly when they cannot.
    Task<> RegisterDeviceIfNeededAsync();
    Task<> SyncRegionAsync();
    // Gives the signed-in account the analytics service's identifier of this device, when it names one.
    Task<> RegisterAnalyticsIdAsync();

    // An invalid reply, a server error, or a client error that was not expected.
    static bool IsSevereFailure(const ApiFailure& failure, bool clientErrorsExpected);

private:
    void LogApiFailure(std::string_view operation, const ApiFailure& failure, bool clientErrorsExpected);
    Task<std::optional<AccountProfile>> FetchProfileAsync(std::string operation);

    IBackendEndpoints& endpoints;
    IAuthTokenProvider& tokens;
    ILogService& log;
    const Device& device;
    const Preferences& preferences;
    IEventReporter& reporter;
    std::optional<AccountProfile> cachedProfile;
    std::optional<DeviceRegistrationRecord> registration;
};

} // namespace soma

/*
 * Declares the backend's account operations as an interface and implements them over an API
 * client. Each operation returns a task whose result holds either a value or a failure with a
 * status code. The implementation keeps no session: access and refresh tokens come in as arguments
 * and new ones go out as results, so storing them is up to the caller. Its private helpers build
 * the requests and give the replies of related endpoints a common form.
 */
#pragma once

#include "backend/account_records.h"
#include "backend/api_client.h"
#include "services/remote_config/content_feed.h"

namespace soma {

// One operation for each account endpoint. A bad argument is refused without a request, as a failure of status 400, or
// 401 for a missing access token. A success always has a value, except where the reply is passed on as it came.
class IBackendEndpoints {
public:
    // Operations without data of their own use Status, whose value is just a flag and a message.
    template <class T>
    using Result = Task<ApiResult<T>>;
    using Status = Result<StatusResponse>;

    virtual ~IBackendEndpoints() = default;

    // The code in the request is optional, but if it has digits there must be exactly four.
    virtual Status PostRegistrationAsync(const AccountRegistrationRequest& request) = 0;
    // An unknown account is a success that is not `ok`.
    virtual Status CheckAccountAsync(std::string email) = 0;
    virtual Status RequestEmailCodeAsync(const std::string& email, EmailCodePurpose purpose) = 0;
    // Sets a new password as well when the request carries one.
    virtual Status VerifyEmailCodeAsync(const EmailFormRequest& request) = 0;

    // The verifier proves that whoever exchanges the code is who asked for it.
    virtual Result<TokenSet> ExchangeBrowserCodeAsync(std::string_view code, std::string_view redirectUrl,
                                                      std::string_view codeVerifier) = 0;
    // The name may be blank; the identity token may not.
    virtual Result<TokenSet> ExchangeProviderTokenAsync(std::string_view identityToken, std::string_view name) = 0;
    virtual Result<TokenSet> EmailSignInAsync(const EmailSignInRequest& request) = 0;
    // A success holds a complete new pair, both tokens non-blank.
    virtual Result<TokenSet> RefreshTokensAsync(std::string refreshToken) = 0;
    virtual Status RevokeRefreshTokenAsync(const std::string& refreshToken) = 0;

    virtual Result<AccountProfile> GetMyProfileAsync(const std::string& token) = 0;
    virtual Result<AccountProfile> GetProfileByKeyAsync(std::string_view email, const std::string& token) = 0;
    // The key is an account identifier in the path, not an e-mail address in the query.
    virtual Result<AccountProfile> GetProfileByAlternateKeyAsync(std::string_view id, const std::string& token) = 0;

    virtual Status PatchRegionAsync(std::string_view region, const std::string& token) = 0;
    virtual Status PostAnalyticsIdAsync(std::string_view id, const std::string& token) = 0;
    virtual Status PatchAppVersionAsync(double version, const std::string& token) = 0;
    // The region of the record is not sent; it is copied into the returned registration.
    virtual Result<DeviceRegistrationRecord> PutDeviceRegistrationAsync(DeviceRecord record, std::string token) = 0;

    // These two pass the reply on as it came.
    virtual Status PutAccountDataAsync(const std::string& json, const std::string& token) = 0;
    // With a blank identifier the request names no device.
    virtual Result<DeviceStatusReply> GetDeviceStatusAsync(std::string_view deviceId, const std::string& token) = 0;
};

// Sends each request through the API client to the backend's address.
class BackendEndpoints final : public Object, public IBackendEndpoints {
public:
    // Keeps references only, so all four objects must outlive this one. This object in turn must
    // outlive the tasks it returns, since suspended operations still use its members.
    BackendEndpoints(IApiClient& client, const BackendAddress& address, const IUserSettings& settings,
                     const Device& device)
        : client(client), address(address), settings(settings), device(device) {}

    Status PostRegistrationAsync(const AccountRegistrationRequest& request) override;
    Status CheckAccountAsync(std::string email) override;
    Status RequestEmailCodeAsync(const std::string& email, EmailCodePurpose purpose) override;
    Status VerifyEmailCodeAsync(const EmailFormRequest& request) override;

    Result<TokenSet> ExchangeBrowserCodeAsync(std::string_view code, std::string_view redirectUrl,
                                              std::string_view codeVerifier) override;
    Result<TokenSet> ExchangeProviderTokenAsync(std::string_view identityToken, std::string_view name) override;
    Result<TokenSet> EmailSignInAsync(const EmailSignInRequest& request) override;
    Result<TokenSet> RefreshTokensAsync(std::string refreshToken) override;
    Status RevokeRefreshTokenAsync(const std::string& refreshToken) override;

    Result<AccountProfile> GetMyProfileAsync(const std::string& token) override;
    Result<AccountProfile> GetProfileByKeyAsync(std::string_view email, const std::string& token) override;
    Result<AccountProfile> GetProfileByAlternateKeyAsync(std::string_view id, const std::string& token) override;

    Status PatchRegionAsync(std::string_view region, const std::string& token) override;
    Status PostAnalyticsIdAsync(std::string_view id, const std::string& token) override;
    Status PatchAppVersionAsync(double version, const std::string& token) override;
    Result<DeviceRegistrationRecord> PutDeviceRegistrationAsync(DeviceRecord record, std::string token) override;

    Status PutAccountDataAsync(const std::string& json, const std::string& token) override;
    Result<DeviceStatusReply> GetDeviceStatusAsync(std::string_view deviceId, const std::string& token) override;

private:
    // Without a token argument the request carries an empty one, as the sign-in, registration and
    // e-mail code calls do.
    ApiRequest Request(std::string verb, std::string_view path, const Json& body, std::string token = {}) const;
    std::string LookupPath(std::string_view email) const;
    // For endpoints where only success or failure matters: the reply's content is replaced by a
    // fixed message.
    Status SendForStatus(ApiRequest request);
    // Any success counts as a 204.
    Status SendForNoContent(ApiRequest request);
    // Expects the tokens inside an envelope, so it does not fit the refresh endpoint.
    Result<TokenSet> SignIn(ApiRequest request);
    // Adds the device fields that the browser and provider sign-ins share. The body is taken by
    // value because it is extended here.
    Result<TokenSet> SignInOutside(std::string_view path, Json body);
    // Takes copies because it is a coroutine and its callers pass temporaries and references. A
    // success without a profile comes back as a failure.
    Result<AccountProfile> FetchProfile(std::string path, std::string token);

    IApiClient& client;
    const BackendAddress& address;
    const IUserSettings& settings;
    const Device& device;
};

} // namespace soma

#pragma once

#include "backend/account_records.h"
#include "backend/api_client.h"
#include "services/remote_config/content_feed.h"

namespace soma {

// One operation for each account endpoint. A bad argument is refused without a request, as a failure of status 400, or
// 401 for a missing access token. A success always has a value, except where the reply is passed on as it came.
class BackendEndpoints final : public Object {
public:
    template <class T>
    using Result = Task<ApiResult<T>>;
    using Status = Result<StatusResponse>;

    BackendEndpoints(IApiClient& client, const BackendAddress& address, const IUserSettings& settings,
                     const Device& device)
        : client(client), address(address), settings(settings), device(device) {}

    Status PostRegistrationAsync(const AccountRegistrationRequest& request);
    // An unknown account is a success that is not `ok`.
    Status CheckAccountAsync(std::string email);
    Status RequestEmailCodeAsync(const std::string& email, EmailCodePurpose purpose);
    Status VerifyEmailCodeAsync(const EmailFormRequest& request);

    Result<TokenSet> ExchangeBrowserCodeAsync(std::string_view code, std::string_view redirectUrl);
    Result<TokenSet> ExchangeProviderTokenAsync(std::string_view identityToken, std::string_view name);
    Result<TokenSet> EmailSignInAsync(const EmailSignInRequest& request);
    Result<TokenSet> RefreshTokensAsync(std::string refreshToken);
    Status RevokeRefreshTokenAsync(const std::string& refreshToken);

    Result<AccountProfile> GetMyProfileAsync(const std::string& token);
    Result<AccountProfile> GetProfileByKeyAsync(std::string_view email, const std::string& token);
    Result<AccountProfile> GetProfileByAlternateKeyAsync(std::string_view id, const std::string& token);

    Status PatchRegionAsync(std::string_view region, const std::string& token);
    Status PostAnalyticsIdAsync(std::string_view id, const std::string& token);
    Status PatchAppVersionAsync(double version, const std::string& token);
    Result<DeviceRegistrationRecord> PutDeviceRegistrationAsync(DeviceRecord record, std::string token);

    // These two pass the reply on as it came.
    Status PutAccountDataAsync(const std::string& json, const std::string& token);
    Result<DeviceStatusReply> GetDeviceStatusAsync(std::string_view deviceId, const std::string& token);

private:
    ApiRequest Request(std::string verb, std::string_view path, const Json& body, std::string token = {}) const;
    std::string LookupPath(std::string_view email) const;
    Status SendForStatus(ApiRequest request);
    // Any success counts as a 204.
    Status SendForNoContent(ApiRequest request);
    Result<TokenSet> SignIn(ApiRequest request);
    Result<TokenSet> SignInOutside(std::string_view path, Json body);
    Result<AccountProfile> FetchProfile(std::string path, std::string token);

    IApiClient& client;
    const BackendAddress& address;
    const IUserSettings& settings;
    const Device& device;
};

} // namespace soma

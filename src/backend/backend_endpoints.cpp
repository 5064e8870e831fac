/*
 * Turns account operations into HTTP requests for the API client and brings the replies into one
 * result shape. Public methods check their arguments, build a JSON body and hand the request to a
 * few shared senders, which differ in how they read a success. Token replies pass one common
 * check, so a caller never gets a success with half a token pair. Methods that are coroutines take
 * their arguments by value, because a reference could dangle once they suspend; the others read
 * their arguments before they return the task.
 */
#include "backend/backend_endpoints.h"

#include "backend/api_paths.h"
#include "engine/io/device.h"
#include "engine/text/url_escape.h"
#include "services/app_constants.h"
#include "services/localization/content_language.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

// The refusal messages of registration and code verification spell this number out, so they must
// change with it.
constexpr std::size_t kCodeLength = 4;

// Sign-in replies hold the token pair inside a `tokens` field, whereas a refresh reply is the pair
// itself. The field is optional so that its absence can be told from a pair of empty texts.
struct TokenEnvelopeReply {
    std::optional<TokenSet> tokens;

    SOMA_JSON(tokens)
};

// Gives an already finished task that looks like an HTTP error reply, so callers handle a local
// refusal and a refusal by the server on the same path.
template <class T = StatusResponse>
Task<ApiResult<T>> Refuse(int status, std::string reason) {
    return CompletedTask<ApiResult<T>>(ApiFailure{std::move(reason), status, ApiErrorKind::HttpStatus});
}

template <class T = StatusResponse>
Task<ApiResult<T>> RefuseWithoutToken() {
    return Refuse<T>(401, "There is no access token");
}

// Lets a code be typed or pasted with separators: "12-34" and " 1 2 3 4" both become "1234". Only
// ASCII digits stay, so the length check that follows counts digits and not bytes of other
// characters.
std::string DigitsOnly(std::string text) {
    std::erase_if(text, [](char byte) { return byte < '0' || byte > '9'; });
    return text;
}

// Keeps the key in the body with a null when the text is blank, unlike the optional fields that
// are left out altogether.
Json TrimmedOrNull(std::string_view text) {
    return text::IsBlank(text) ? Json() : Json(text::Trim(text));
}

// A transport or HTTP failure goes through unchanged. Otherwise both tokens must be there: a 200
// with an access token but a blank refresh token becomes an InvalidResponse that still carries
// 200.
ApiResult<TokenSet> CheckTokens(const ApiFailure& outcome, const std::optional<TokenSet>& tokens) {
    if (outcome.kind != ApiErrorKind::None)
        return outcome;
    if (!tokens || text::IsBlank(tokens->accessToken) || text::IsBlank(tokens->refreshToken))
        return ApiFailure{"The reply lacks a token", outcome.statusCode, ApiErrorKind::InvalidResponse};
    return {tokens, outcome.statusCode};
}

} // namespace

// The lower-cased country becomes the region code, with a fixed fallback when the device names
// none.
DeviceRecord DeviceRecord::Of(const Device& device) {
    return {text::TrimOr(text::ToLower(device.Country()), kEnglish), device.Id(), std::string(kAppVersion)};
}

BackendEndpoints::Status BackendEndpoints::PostRegistrationAsync(const AccountRegistrationRequest& request) {
    // The code is optional here. A text without any digit counts as no code, while a partial one
    // such as "123" is refused before anything is sent.
    const std::string code = DigitsOnly(request.code);
    if (!code.empty() && code.size() != kCodeLength)
        return Refuse(400, "The code must have four digits");
    Json body{{"name", request.name}, {"email", request.email}, {"password", request.password}};
    if (!code.empty())
        body["code"] = code;
    body.update(Json{{"deviceId", request.deviceId},
                     {"platform", kPlatformName},
                     {"appVersion", text::TrimOr(request.appVersion, kAppVersion)}});
    // The presence of a code picks the endpoint as well as the extra body field, so the two
    // choices must stay in step.
    return SendForStatus(Request("POST", code.empty() ? api::kRegister : api::kRegisterWithCode, body));
}

BackendEndpoints::Status BackendEndpoints::CheckAccountAsync(std::string email) {
    const ApiResult<StatusResponse> result = co_await SendForStatus(Request("GET", LookupPath(email), nullptr));
    // A 404 is an answer to this question and not a failure to ask, so it leaves as a success
    // whose flag is false. Other failures go through as they are, which lets the caller tell "no
    // such account" from "could not find out".
    if (result.statusCode == 404)
        co_return {StatusResponse{false, "There is no such account"}, 404};
    co_return result;
}

// Both purposes share one body and differ only in the path. The language comes from the settings
// at the moment of the call.
BackendEndpoints::Status BackendEndpoints::RequestEmailCodeAsync(const std::string& email, EmailCodePurpose purpose) {
    return SendForNoContent(
        Request("POST", purpose == EmailCodePurpose::Registration ? api::kRegistrationCode : api::kResetCode,
                {{"email", email}, {"language", ContentLanguageOf(settings.Values().contentLanguage)}}));
}

BackendEndpoints::Status BackendEndpoints::VerifyEmailCodeAsync(const EmailFormRequest& request) {
    const std::string code = DigitsOnly(request.codeText);
    // Unlike registration, this operation cannot do without a code, so an empty one is refused
    // too.
    if (text::IsBlank(request.email) || code.size() != kCodeLength)
        return Refuse(400, "An e-mail address and a code of four digits are needed");
    Json body{{"email", request.email}, {"code", code}};
    // One endpoint serves both the plain check of a code and the password reset; the new password
    // is sent only when there is one, and untrimmed, since spaces may belong to it.
    if (!text::IsBlank(request.newPassword))
        body["newPassword"] = request.newPassword;
    return SendForNoContent(Request("POST", api::kVerifyEmail, body));
}

BackendEndpoints::Result<TokenSet> BackendEndpoints::ExchangeBrowserCodeAsync(std::string_view code,
                                                                              std::string_view redirectUrl,
                                                                              std::string_view codeVerifier) {
    if (text::IsBlank(code))
        return Refuse<TokenSet>(400, "There is no authorisation code");
    Json body{{"code", text::Trim(code)}, {"redirectUrl", TrimmedOrNull(redirectUrl)}};
    // The verifier is left out when blank, while the redirect address stays in the body as null.
    if (!text::IsBlank(codeVerifier))
        body["codeVerifier"] = text::Trim(codeVerifier);
    return SignInOutside(api::kBrowserToken, std::move(body));
}

BackendEndpoints::Result<TokenSet> BackendEndpoints::ExchangeProviderTokenAsync(std::string_view identityToken,
                                                                                std::string_view name) {
    if (text::IsBlank(identityToken))
        return Refuse<TokenSet>(400, "There is no identity token");
    return SignInOutside(api::kProviderToken,
                         {{"identityToken", text::Trim(identityToken)}, {"name", TrimmedOrNull(name)}});
}

// The device identifier comes from the request here, whereas the browser and provider sign-ins
// take it from the device itself.
BackendEndpoints::Result<TokenSet> BackendEndpoints::EmailSignInAsync(const EmailSignInRequest& request) {
    return SignIn(Request("POST", api::kEmailSignIn,
                          {{"email", request.email},
                           {"password", request.password},
                           {"deviceId", request.deviceId},
                           {"platform", kPlatformName},
                           {"appVersion", text::TrimOr(request.appVersion, kAppVersion)}}));
}

BackendEndpoints::Result<TokenSet> BackendEndpoints::RefreshTokensAsync(std::string refreshToken) {
    if (text::IsBlank(refreshToken))
        co_return co_await Refuse<TokenSet>(400, "There is no refresh token");
    const Json body{{"refreshToken", text::Trim(refreshToken)}, {"deviceId", device.Id()}, {"platform", kPlatformName}};
    const auto result = co_await client.SendAsync<TokenSet>(Request("POST", api::kRefresh, body));
    // The refresh reply is the token pair without an envelope, so it goes to the check directly
    // and not through SignIn.
    co_return CheckTokens(result, result.value);
}

BackendEndpoints::Status BackendEndpoints::RevokeRefreshTokenAsync(const std::string& refreshToken) {
    return SendForNoContent(Request("POST", api::kSignOut, {{"refreshToken", refreshToken}}));
}

BackendEndpoints::Result<AccountProfile> BackendEndpoints::GetMyProfileAsync(const std::string& token) {
    return FetchProfile(std::string(api::kProfile), token);
}

// Uses the same path as CheckAccountAsync but with a token, and here a 404 stays a failure.
BackendEndpoints::Result<AccountProfile> BackendEndpoints::GetProfileByKeyAsync(std::string_view email,
                                                                                const std::string& token) {
    return FetchProfile(LookupPath(email), token);
}

BackendEndpoints::Result<AccountProfile> BackendEndpoints::GetProfileByAlternateKeyAsync(std::string_view id,
                                                                                         const std::string& token) {
    // The identifier is escaped because a slash or a question mark in it would otherwise change
    // the path.
    return FetchProfile(fmt::format("{}/{}", api::kAccountById, text::EscapeUrlForm(id)), token);
}

BackendEndpoints::Status BackendEndpoints::PatchRegionAsync(std::string_view region, const std::string& token) {
    // The token is checked first, so a call with both arguments blank gives 401 and not 400.
    if (text::IsBlank(token))
        return RefuseWithoutToken();
    if (text::IsBlank(region))
        return Refuse(400, "There is no region");
    return SendForStatus(Request("PATCH", api::kRegion, {{"region", text::Trim(region)}}, token));
}

BackendEndpoints::Status BackendEndpoints::PostAnalyticsIdAsync(std::string_view id, const std::string& token) {
    if (text::IsBlank(token))
        return RefuseWithoutToken();
    if (text::IsBlank(id))
        return Refuse(400, "There is no analytics identifier");
    return SendForNoContent(Request("POST", api::kAnalyticsId, {{"id", text::Trim(id)}}, token));
}

BackendEndpoints::Status BackendEndpoints::PatchAppVersionAsync(double version, const std::string& token) {
    if (text::IsBlank(token))
        return RefuseWithoutToken();
    return SendForStatus(Request("PATCH", api::kAppVersion, {{"version", version}}, token));
}

BackendEndpoints::Result<DeviceRegistrationRecord> BackendEndpoints::PutDeviceRegistrationAsync(DeviceRecord record,
                                                                                                std::string token) {
    if (text::IsBlank(token))
        co_return co_await RefuseWithoutToken<DeviceRegistrationRecord>();
    // The region is not part of the body. Blank fields of the record fall back to this device and
    // this version of the app.
    const Json body{{"deviceId", text::TrimOr(record.deviceId, device.Id())},
                    {"platform", kPlatformName},
                    {"family", "desktop"},
                    {"appVersion", text::TrimOr(record.appVersion, kAppVersion)}};
    auto result = co_await client.SendAsync<DeviceRegistrationRecord>(Request("PUT", api::kDevice, body, token));
    if (!result.IsSuccess())
        co_return result;
    // Without a registration identifier the record is of no use to the caller, so a success that
    // lacks one is turned into a failure.
    if (!result.value || text::IsBlank(result.value->registrationId))
        co_return ApiFailure{"The reply lacks a registration", result.statusCode, ApiErrorKind::InvalidResponse};
    // The region is filled in from the caller's record, so the result tells which region the
    // device was registered under.
    result.value->region = record.regionCode;
    co_return result;
}

BackendEndpoints::Status BackendEndpoints::PutAccountDataAsync(const std::string& json, const std::string& token) {
    // The text is JSON already; passing it through Request would serialise it a second time, as a
    // quoted string.
    return client.SendAsync<StatusResponse>({"PUT", address.BuildUrl(api::kAccountData), json, token});
}

BackendEndpoints::Result<DeviceStatusReply> BackendEndpoints::GetDeviceStatusAsync(std::string_view deviceId,
                                                                                   const std::string& token) {
    // A blank identifier drops the whole query instead of sending an empty parameter.
    const std::string query = text::IsBlank(deviceId) ? "" : "?deviceId=" + text::EscapeUrlForm(deviceId);
    return client.SendAsync<DeviceStatusReply>(Request("GET", std::string(api::kDeviceStatus) + query, nullptr, token));
}

ApiRequest BackendEndpoints::Request(std::string verb, std::string_view path, const Json& body,
                                     std::string token) const {
    // A null tree means no body at all, which is how the GET calls use it; an empty object would
    // still be written out.
    return {std::move(verb), address.BuildUrl(path), body.is_null() ? "" : WriteJsonTree(body), std::move(token)};
}

std::string BackendEndpoints::LookupPath(std::string_view email) const {
    // An unescaped plus sign or ampersand in an address would be read as query syntax.
    return fmt::format("{}?email={}", api::kAccountLookup, text::EscapeUrlForm(email));
}

BackendEndpoints::Status BackendEndpoints::SendForStatus(ApiRequest request) {
    // The request is not moved into the client, because its flag is read again after the reply.
    // The content of a successful reply is dropped.
    const ApiFailure outcome = co_await client.SendAsync<AnyReply>(request);
    if (outcome.kind != ApiErrorKind::None)
        co_return outcome;
    // With the flag set, a reply of 200 is reported as 204; without it, 200 stays 200.
    co_return {StatusResponse{true, "Done"}, request.acceptsNoContent ? 204 : outcome.statusCode};
}

BackendEndpoints::Status BackendEndpoints::SendForNoContent(ApiRequest request) {
    request.acceptsNoContent = true;
    return SendForStatus(std::move(request));
}

BackendEndpoints::Result<TokenSet> BackendEndpoints::SignIn(ApiRequest request) {
    const auto result = co_await client.SendAsync<TokenEnvelopeReply>(std::move(request));
    // An absent reply value becomes an empty envelope, so it ends in the same "lacks a token"
    // failure as an envelope without tokens. A failed request keeps its own error, since the check
    // looks at that first.
    co_return CheckTokens(result, result.value.value_or(TokenEnvelopeReply()).tokens);
}

BackendEndpoints::Result<TokenSet> BackendEndpoints::SignInOutside(std::string_view path, Json body) {
    // update overwrites equal keys, so these device fields win over any that the caller put in the
    // body.
    body.update(Json{{"deviceId", device.Id()}, {"platform", kPlatformName}, {"appVersion", kAppVersion}});
    return SignIn(Request("POST", path, body));
}

BackendEndpoints::Result<AccountProfile> BackendEndpoints::FetchProfile(std::string path, std::string token) {
    auto result = co_await client.SendAsync<AccountProfile>(Request("GET", path, nullptr, token));
    if (result.IsSuccess() && !result.value)
        co_return ApiFailure{"The profile is empty", result.statusCode, ApiErrorKind::InvalidResponse};
    // Callers can read `region` alone: a blank one is replaced by the fallback region of the same
    // reply.
    if (result.value && text::IsBlank(result.value->region))
        result.value->region = result.value->fallbackRegion;
    co_return result;
}

} // namespace soma

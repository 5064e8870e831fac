/*
 * Fetches the remote configuration and posts story events, both through Send, which adds the
 * access token when there is one, sets the timeout and logs a failed response. Blank fields of a
 * request are filled in before it goes out. Failed responses come back as an ApiFailure, while a
 * cancelled token throws.
 */
#include "backend/content_feed_client.h"

#include "backend/api_paths.h"
#include "engine/io/device.h"
#include "engine/text/url_escape.h"
#include "services/app_constants.h"

namespace soma {

Task<ApiResult<RemoteConfigModel>> ContentFeedClient::GetRemoteConfigAsync(RemoteConfigRequest query,
                                                                           CancellationToken token) {
    // Blank values give way to the fallback before escaping; a blank region has an empty fallback
    // and still goes out as "region=".
    const auto value = [](std::string_view given, std::string_view fallback) {
        return text::EscapeUrlForm(text::TrimOr(given, fallback));
    };
    const std::string path =
        fmt::format("{}?language={}&platform={}&region={}&appVersion={}&deviceId={}", api::kRemoteConfig,
                    value(query.language, kRussian), value(query.platform, kPlatformName), value(query.region, ""),
                    value(query.appVersion, kAppVersion), value(query.deviceId, device.Id()));
    const WebResponse response = co_await Send({.url = address.BuildUrl(path)}, token);
    if (!response.Succeeded())
        co_return FailureOf(response);
    try {
        // A body that parses to no model does not throw but falls through to the error after the
        // try block.
        if (auto model = ParseJson<RemoteConfigModel>(response.body))
            co_return {std::move(model), response.status};
    } catch (const JsonError& error) {
        log.Warning("The remote configuration is unreadable: {}", error.what());
        co_return ApiFailure{error.what()};
    }
    log.Error("The remote configuration is empty");
    co_return ApiFailure{"The configuration is empty", response.status, ApiErrorKind::InvalidResponse};
}

Task<ApiResult<StatusResponse>> ContentFeedClient::SendStoryEventAsync(StoryEventRecord record,
                                                                       CancellationToken token) {
    token.ThrowIfCancelled();
    // An event without a story is answered here with status 400, without a request.
    if (text::IsBlank(record.storyId))
        co_return ApiFailure{"The event names no story", 400, ApiErrorKind::HttpStatus};
    record.deviceId = text::TrimOr(record.deviceId, device.Id());
    record.platform = text::TrimOr(record.platform, kPlatformName);
    record.appVersion = text::TrimOr(record.appVersion, kAppVersion);
    // A version of 0 or below becomes 1; 4 stays 4.
    record.version = std::max(record.version, 1);

    const WebResponse response = co_await Send({.method = "POST",
                                                .url = address.BuildUrl(api::kStoryEvent),
                                                .headers = {{"Content-Type", "application/json"}},
                                                .body = ToJson(record)},
                                               token);
    if (!response.Succeeded())
        co_return FailureOf(response);
    co_return {StatusResponse{true, "Done"}, response.status};
}

Task<WebResponse> ContentFeedClient::Send(WebRequest request, CancellationToken token) {
    token.ThrowIfCancelled();
    try {
        // Only AuthError is swallowed, and the request then goes out without a token; other
        // exceptions reach the caller.
        address.Authorize(request, co_await tokens.GetAccessTokenAsync());
    } catch (const AuthError&) {
        // The feed is for those who are not signed in as well.
    }
    // This replaces any timeout the caller set and covers the sending alone, so a token renewal
    // before it does not use it up.
    request.timeout = 3s;
    const WebResponse response = co_await network.Send(std::move(request), token);
    if (!response.Succeeded())
        log.Warning("The content feed failed with status {}: {}", response.status, response.error);
    co_return response;
}

} // namespace soma

/*
 * Sends the JSON requests that the SendAsync template hands to Exchange and turns each answer into
 * an ApiFailure, where the kind None stands for success. Exchange builds one WebRequest and sends
 * it again for a GET whose trouble may pass. ReadSuccess parses a good answer; ReportFailure logs
 * a bad one and decides whether the user hears of it.
 */
#include "backend/api_client.h"

#include "backend/api_paths.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

constexpr Seconds kRequestTimeout = 30s;
// Waits before the second, third and fourth send: a GET that keeps failing is sent four times,
// with 3.5 s of waiting in between.
constexpr Seconds kRetryDelays[] = {0.5s, 1s, 2s};
constexpr int kNotFound = 404;

bool IsGet(const ApiRequest& request) {
    return text::EqualsIgnoreCase(request.verb, "GET");
}

} // namespace

ApiFailure FailureOf(const WebResponse& response) {
    // Only a ProtocolError means that the server answered with a failing status; the rest becomes
    // Network, which Exchange may retry whatever the status.
    const bool answered = response.result == WebResult::ProtocolError;
    return {response.error, response.status, answered ? ApiErrorKind::HttpStatus : ApiErrorKind::Network};
}

void IApiClient::CheckJson(std::string_view body) {
    // Parsed only for the JsonError it throws on malformed text; the tree is dropped.
    ParseJsonTree(body);
}

Task<ApiFailure> ApiClient::Exchange(ApiRequest request, BodyReader read) {
    WebRequest web{.method = text::ToUpper(request.verb),
                   .url = request.url,
                   .headers = {{"Content-Type", "application/json"}},
                   .body = request.body,
                   .timeout = kRequestTimeout};
    address.Authorize(web, request.accessToken);

    for (std::size_t retries = 0;; ++retries) {
        const WebResponse response = co_await network.Send(web);
        if (response.Succeeded())
            co_return ReadSuccess(request, response, read);
        const ApiFailure failure = ReportFailure(request, response);
        // A 503 or a lost connection is retried, a 404 is not. Other verbs are sent once, since a
        // POST whose reply was lost may already have taken effect.
        const bool mayPass = failure.kind == ApiErrorKind::Network || failure.statusCode / 100 == 5;
        if (!IsGet(request) || !mayPass || retries == std::size(kRetryDelays))
            co_return failure;
        log.Info("Retry {} of {} for {} {} in {} s", retries + 1, std::size(kRetryDelays), request.verb, request.url,
                 kRetryDelays[retries].count());
        co_await Delay(kRetryDelays[retries]);
    }
}

ApiFailure ApiClient::ReadSuccess(const ApiRequest& request, const WebResponse& response, const BodyReader& read) {
    try {
        // A blank body passes only as a 204 that the request allowed; a blank 200 becomes
        // InvalidResponse and is not retried.
        if (!text::IsBlank(response.body))
            read(response.body);
        else if (response.status != 204 || !request.acceptsNoContent)
            throw JsonError("The answer is empty");
    } catch (const JsonError& error) {
        const ApiFailure failure{error.what(), response.status, ApiErrorKind::InvalidResponse};
        log.Error("The answer to {} {} is unreadable: {}", request.verb, request.url, failure.error);
        if (!request.background)
            notifier.NotifyFailure(failure, {});
        return failure;
    }
    log.Info("{} for {} {}", response.status, request.verb, request.url);
    return {{}, response.status, ApiErrorKind::None};
}

ApiFailure ApiClient::ReportFailure(const ApiRequest& request, const WebResponse& response) {
    ApiFailure failure = FailureOf(response);
    const bool mayHoldTokens = text::ContainsIgnoreCase(request.url, api::kTokens);
    // This text reaches the log and the notifier, so for a URL under kTokens it gives only the
    // body's length.
    if (!text::IsBlank(response.body))
        failure.error += mayHoldTokens ? fmt::format(" ({} characters withheld)", text::Length(response.body))
                                       : " | body: " + response.body;
    if (request.mayBeAbsent && response.status == kNotFound) {
        log.Info("{} {}: there is none", request.verb, request.url);
        return failure;
    }
    log.Warning("{} {} failed: {}", request.verb, request.url, failure.error);

    // Not finding an account is an ordinary answer, and a refused e-mail address or password is the sign-in screen's to
    // say: the notice that a session needs signing in again would only confuse it.
    const bool lookup = IsGet(request) && text::ContainsIgnoreCase(request.url, api::kAccountLookup);
    const bool refusedSignIn = response.status == 401 && text::ContainsIgnoreCase(request.url, api::kEmailSignIn);
    if (!request.background && !lookup && !refusedSignIn)
        notifier.NotifyFailure(failure, mayHoldTokens ? std::string_view() : response.body);
    return failure;
}

} // namespace soma

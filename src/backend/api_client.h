#pragma once

#include "backend/backend_address.h"
#include "backend/failure_notifier.h"

namespace soma {

struct ApiRequest {
    std::string verb = "GET";
    std::string url;
    // JSON; empty for none.
    std::string body;
    std::string accessToken;
    // Whether a 204 without content is a success.
    bool acceptsNoContent = false;
    // Work the user did not ask for: its failures are logged, not shown.
    bool background = false;
    // A 404 is an ordinary answer, logged as information and never shown: what may not exist yet.
    bool mayBeAbsent = false;
};

// The reply of a request whose answer may be any JSON, and is not looked at.
struct AnyReply {};

// Sends JSON requests, logs their outcome, retries a GET that may yet succeed, and tells the user of failures.
class IApiClient : public Object {
public:
    // A body of null is a success without a value.
    template <class Reply>
    Task<ApiResult<Reply>> SendAsync(ApiRequest request) {
        std::optional<Reply> reply;
        const ApiFailure outcome = co_await Exchange(std::move(request), [&](std::string_view body) {
            if constexpr (std::is_same_v<Reply, AnyReply>)
                CheckJson(body);
            else
                reply = ParseJson<Reply>(body);
        });
        if (outcome.kind != ApiErrorKind::None)
            co_return outcome;
        co_return ApiResult<Reply>(std::move(reply), outcome.statusCode);
    }

protected:
    // Throws JsonError for a body that is not the reply.
    using BodyReader = std::function<void(std::string_view)>;

    // A success comes back with the kind None.
    virtual Task<ApiFailure> Exchange(ApiRequest request, BodyReader read) = 0;

private:
    static void CheckJson(std::string_view body);
};

class ApiClient final : public IApiClient {
public:
    ApiClient(Network& network, const BackendAddress& address, ILogService& log, FailureNotifier& notifier)
        : network(network), address(address), log(log), notifier(notifier) {}

private:
    Task<ApiFailure> Exchange(ApiRequest request, BodyReader read) override;
    ApiFailure ReadSuccess(const ApiRequest& request, const WebResponse& response, const BodyReader& read);
    ApiFailure ReportFailure(const ApiRequest& request, const WebResponse& response);

    Network& network;
    const BackendAddress& address;
    ILogService& log;
    FailureNotifier& notifier;
};

// The failure that a response which is no success stands for.
ApiFailure FailureOf(const WebResponse& response);

} // namespace soma

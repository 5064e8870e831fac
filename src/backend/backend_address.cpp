/*
 * Picks the backend's base address by probing, and puts the bearer token on requests bound for its
 * origin.
 */
#include "backend/backend_address.h"

namespace soma {

Task<> BackendAddress::SelectBaseUrlAsync() {
    if (chosen)
        co_return;
    // The fallback is probed only when the default fails; if neither can be reached, the default
    // is kept.
    const bool useFallback =
        !co_await ProbeReachableAsync(config.backendUrl) && co_await ProbeReachableAsync(config.fallbackBackendUrl);
    chosen = useFallback ? config.fallbackBackendUrl : config.backendUrl;
}

void BackendAddress::Authorize(WebRequest& request, std::string_view accessToken) const {
    if (!accessToken.empty() && OriginOf(request.url) == OriginOf(BaseUrl()))
        request.headers.emplace_back("Authorization", fmt::format("Bearer {}", accessToken));
}

Task<bool> BackendAddress::ProbeReachableAsync(std::string url) {
    const WebResponse response = co_await network.Send({.method = "HEAD", .url = std::move(url), .timeout = 5s});
    // Even a 404 or 500 counts as reachable, since a server answered.
    co_return response.result != WebResult::ConnectionError;
}

} // namespace soma

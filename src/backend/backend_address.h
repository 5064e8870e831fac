#pragma once

#include "engine/net/web_request.h"
#include "services/app_config.h"

namespace soma {

// Where the backend is: its default address, until the launch has found out which of the two answers.
class BackendAddress final : public Object {
public:
    BackendAddress(Network& network, const AppConfig& config) : network(network), config(config) {}

    const std::string& BaseUrl() const { return chosen ? *chosen : config.backendUrl; }
    // The path begins with '/'.
    std::string BuildUrl(std::string_view path) const { return BaseUrl() + std::string(path); }

    // Chooses once for the whole run: the fallback only if it answers and the default does not.
    Task<> SelectBaseUrlAsync();

    // Adds the token, unless it is empty or the request goes anywhere but to the backend's own origin.
    void Authorize(WebRequest& request, std::string_view accessToken) const;

private:
    Task<bool> ProbeReachableAsync(std::string url);

    Network& network;
    const AppConfig& config;
    std::optional<std::string> chosen;
};

} // namespace soma

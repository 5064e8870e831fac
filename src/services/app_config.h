#pragma once

#include "engine/io/resources.h"

namespace soma {

// How this installation is set up, as opposed to what its user prefers.
struct AppConfig {
    std::string backendUrl;
    // Tried when the backend does not answer at its own address.
    std::string fallbackBackendUrl;
    std::string supportPageUrl;
    // Names the application in its analytics events.
    std::string analyticsKey;
    // Changing it makes every encrypted preference unreadable.
    std::string securePrefsSalt;

    SOMA_JSON(backendUrl, fallbackBackendUrl, supportPageUrl, analyticsKey, securePrefsSalt)

    // The shipped config/app.json, overlaid with the members of config.json in the data folder. If the user's file is
    // malformed, that is logged and the file is passed over.
    static AppConfig Load(const Resources& resources, const DataFolder& data);
};

} // namespace soma

#pragma once

#include <optional>
#include <string>

namespace soma {

class Container;

// What the command line asks for.
struct LaunchOptions {
    // In place of the configured address of the backend.
    std::optional<std::string> backendUrl;
};

// Binds the services that everything else uses: log, settings, localisation and analytics.
void InstallCoreServices(Container& container, const LaunchOptions& options = {});

// Binds the client of the backend, and the remote configuration that it fetches.
void InstallDataServices(Container& container);

// Binds the tables that describe the body.
void InstallCatalogues(Container& container);

// Binds the body model in the scene and its loading.
void InstallModel(Container& container);

// Binds the launch: its policy, its attempts and what drives them.
void InstallLaunch(Container& container);

} // namespace soma

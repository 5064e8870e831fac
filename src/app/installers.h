#pragma once

#include "engine/core/task.h"

#include <optional>
#include <string>

namespace soma {

class Container;
class ScreenRegistry;

// What the command line asks for.
struct LaunchOptions {
    // In place of the configured address of the backend.
    std::optional<std::string> backendUrl;
    // Only the viewer, on the model last looked at.
    bool viewerOnly = false;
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

// Binds the screen framework: the registry of screens, navigation, theme, pop-ups and the loading screen.
void InstallScreens(Container& container);
// Every screen and overlay the program can build. Screens of features are added here as they come.
ScreenRegistry MakeScreenRegistry();

// Binds all of the above in their order, as the program runs.
void InstallProgram(Container& container, const LaunchOptions& options = {});
// Starts the services, then the launch, which the task follows to its end.
Task<> StartProgram(Container& container);

} // namespace soma

#pragma once

#include "app/launch/app_launcher.h"

namespace soma {

// Starts the application once its services are bound: it waits for the backend, with the offline pop-up while it is
// away, and makes up to five launch attempts.
class LaunchDriver final : public Object {
public:
    static constexpr int kMaxLaunchAttempts = 5;
    static constexpr int kBackendWaitProbes = 30;
    static constexpr Seconds kBackendWaitDelay{2};
    static constexpr Seconds kProbeTimeout{5};

    LaunchDriver(ILogService& log, AppLauncher& launcher, ILoadingScreen& loadingScreen, IPopupService& popups,
                 IRegionService& region, BackendAddress& address, const AppConfig& config, Network& network)
        : log(log),
          launcher(launcher),
          loadingScreen(loadingScreen),
          popups(popups),
          region(region),
          address(address),
          config(config),
          network(network) {}

    // Ends with the first screen open, with the offline pop-up, or quietly when the launch failed with the backend
    // in reach. Never fails.
    Task<> LaunchAsync();

    // The default address, then the fallback.
    Task<bool> IsBackendReachableAsync();
    // A status from 200 to 399 counts as an answer.
    Task<bool> ProbeUrlAsync(std::string url);
    // With the offline pop-up shown while it waits.
    Task<bool> WaitForBackendAsync();

private:
    Task<> RunAttemptsAsync();

    ILogService& log;
    AppLauncher& launcher;
    ILoadingScreen& loadingScreen;
    IPopupService& popups;
    IRegionService& region;
    BackendAddress& address;
    const AppConfig& config;
    Network& network;
};

} // namespace soma

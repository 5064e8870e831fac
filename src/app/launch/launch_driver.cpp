/*
 * Repeats launch attempts until one succeeds or there is no point in going on. Each attempt first
 * waits for the backend, then picks its address, and only then runs the launcher and its routing.
 * The probes turn every network failure into false, while other exceptions end up in LaunchAsync.
 */
#include "app/launch/launch_driver.h"

namespace soma {

Task<> LaunchDriver::LaunchAsync() {
    try {
        // An exception from RouteAsync also lands here, which ends the launch without another
        // attempt.
        co_await RunAttemptsAsync();
    } catch (const std::exception& error) {
        log.Error("The launch failed: {}", error.what());
        loadingScreen.Hide();
        popups.ShowOfflinePopup();
    }
}

Task<> LaunchDriver::RunAttemptsAsync() {
    co_await region.ResolveAsync();
    log.Info("The region is {}", region.RegionCode().value_or("not known"));
    // The result is only logged; the loop below does its own waiting.
    if (!co_await IsBackendReachableAsync())
        log.Info("The backend does not answer at the start; the launch attempts begin");

    for (int attempt = 0; attempt < kMaxLaunchAttempts; ++attempt) {
        co_await region.ResolveAsync();
        // Running out of probes ends the whole launch, not just this attempt.
        if (!co_await WaitForBackendAsync()) {
            log.Warning("The backend stayed out of reach");
            popups.ShowOfflinePopup();
            co_return;
        }
        loadingScreen.Hide();
        co_await address.SelectBaseUrlAsync();
        loadingScreen.Show("launch.loading");
        if (co_await launcher.RunAsync()) {
            co_await launcher.RouteAsync();
            co_return;
        }
        loadingScreen.Hide();
        // A failure with the backend in reach is no connection problem, and another attempt would not help.
        if (co_await IsBackendReachableAsync())
            co_return;
        log.Warning("Launch attempt {} of {} failed", attempt + 1, kMaxLaunchAttempts);
    }
    log.Error("All {} launch attempts failed", kMaxLaunchAttempts);
    loadingScreen.Hide();
    popups.ShowOfflinePopup();
}

Task<bool> LaunchDriver::IsBackendReachableAsync() {
    if (co_await ProbeUrlAsync(config.backendUrl))
        co_return true;
    co_return co_await ProbeUrlAsync(config.fallbackBackendUrl);
}

Task<bool> LaunchDriver::ProbeUrlAsync(std::string url) {
    try {
        const WebResponse response = co_await network.Send({.url = url, .timeout = kProbeTimeout});
        // Redirects count as an answer, so 302 passes while 404 and 500 do not.
        if (response.Succeeded() && response.status >= 200 && response.status < 400)
            co_return true;
        log.Info("The probe of {} failed: result {}, status {}, {}", url, static_cast<int>(response.result),
                 response.status, response.error);
    } catch (const std::exception& error) {
        log.Info("The probe of {} failed: {}", url, error.what());
    }
    co_return false;
}

Task<bool> LaunchDriver::WaitForBackendAsync() {
    if (co_await IsBackendReachableAsync()) {
        // Closes the offline pop-up that an earlier wait may have left open.
        popups.HideMessage();
        co_return true;
    }
    loadingScreen.Hide();
    popups.ShowOfflinePopup();
    log.Warning("The backend is out of reach; waiting for it");
    const std::array<std::string, 2> urls{config.backendUrl, config.fallbackBackendUrl};
    // Thirty probes, each after a two-second pause, wait at least 60 seconds; if each also runs
    // into its five-second timeout, about 210.
    for (int probe = 0; probe < kBackendWaitProbes; ++probe) {
        co_await Delay(kBackendWaitDelay);
        // Even probes go to the default address and odd ones to the fallback, 15 each.
        const std::string& url = urls[probe % 2];
        log.Info("Probe {} of {}: {}", probe + 1, kBackendWaitProbes, url);
        if (co_await ProbeUrlAsync(url)) {
            popups.HideMessage();
            log.Info("The backend answers again");
            co_return true;
        }
    }
    log.Warning("The backend did not answer {} probes", kBackendWaitProbes);
    co_return false;
}

} // namespace soma

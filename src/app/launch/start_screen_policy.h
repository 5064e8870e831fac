#pragma once

#include "services/remote_config/remote_config_service.h"
#include "services/settings/prefs_flags.h"

namespace soma {

// The screens that a launch may open first, by the values they are stored with.
enum class StartScreenKind {
    EmailSignIn = 0,
    Registration = 1,
    Home = 3,
    ItemList = 4,
    ItemListRoute = 5,
    Library = 6,
    ContentLoading = 7,
    Search = 8,
    ProfileMenu = 9,
};

struct StartScreenDecision {
    StartScreenKind kind = StartScreenKind::Home;
    // The stories open right after the start screen.
    bool showStories = false;

    bool operator==(const StartScreenDecision&) const = default;
};

// The screen of the user's last route, and whether unseen stories follow it.
class IStartScreenPolicy {
public:
    virtual ~IStartScreenPolicy() = default;

    virtual Task<StartScreenDecision> DecideAsync(const IUserSettings& settings) = 0;
};

class StartScreenPolicy final : public IStartScreenPolicy {
public:
    StartScreenPolicy(ILogService& log, const IRemoteConfigService& config, const PrefsFlags& flags)
        : log(log), config(config), flags(flags) {}

    Task<StartScreenDecision> DecideAsync(const IUserSettings& settings) override;

    // Whether an enabled announcement has not been seen.
    bool HasPendingStories() const;

private:
    ILogService& log;
    const IRemoteConfigService& config;
    const PrefsFlags& flags;
};

} // namespace soma

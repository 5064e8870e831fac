/*
 * Turns the stored last route and the remote announcements into the decision that the launcher
 * routes by.
 */
#include "app/launch/start_screen_policy.h"

#include "ui/navigation.h"

namespace soma {

// No coroutine: the decision is made before the call returns, so settings and configuration must
// already be loaded.
Task<StartScreenDecision> StartScreenPolicy::DecideAsync(const IUserSettings& settings) {
    const std::string& route = settings.Values().lastRoute;
    const StartScreenDecision decision{
        .kind = static_cast<StartScreenKind>(RouteKindForName(route)),
        .showStories = config.GetBool(kStoriesFlag, true) && HasPendingStories(),
    };
    log.Info("The last route '{}' starts screen kind {}, stories {}", route, static_cast<int>(decision.kind),
             decision.showStories);
    return CompletedTask(decision);
}

bool StartScreenPolicy::HasPendingStories() const {
    return flags.IsFlagSet(config.GetAnnouncements().items);
}

} // namespace soma

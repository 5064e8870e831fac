// The program reduced to its 3D viewer: no launch, no sign-in, no analytics, notices of failed requests that only log
// and silent audio. It loads the model the user last looked at, or the whole skeleton, and opens the viewer on it.
#pragma once

#include "app/installers.h"
#include "engine/core/cancellation.h"
#include "engine/core/container.h"
#include "engine/core/object.h"

#include <array>
#include <string_view>

namespace soma {

class ILogService;
class IModelLoader;
class INavigationService;
class IUserSettings;
class IViewStateStore;
class Packages;
class ScreenRegistry;
struct ViewStateRecord;

// Loads the model, opens the viewer, restores the stored view and then fetches the common packages in the
// background. Leaving stops what is still running.
class ViewerStartupService final : public Object, public IStartable, public IDisposable {
public:
    static constexpr std::string_view kDefaultModelKey = "bone_cartilage_body";
    // A configured key that means none.
    static constexpr std::string_view kPlaceholderKey = "default";
    static constexpr std::array<std::string_view, 11> kPredownloadKeys{
        "bone_trunk",    "bone_head",       "bone_neck",   "bone_arm_right", "bone_arm_left", "bone_leg_right",
        "bone_leg_left", "cartilage_trunk", "joint_trunk", "muscle3_trunk",  "organ_trunk",
    };
    static constexpr Seconds kPredownloadDelay{2};
    static constexpr Seconds kPredownloadPause{0.75};
    static constexpr std::string_view kNoViewerScreen =
        "No viewer screen is registered, so the viewer cannot be opened on the loaded model";

    ViewerStartupService(IModelLoader& modelLoader, INavigationService& navigation, IUserSettings& settings,
                         IViewStateStore& viewState, ILogService& log, Packages& packages,
                         const ScreenRegistry& registry);

    void Start() override;
    void Dispose() override;

    // The key to load when no view is stored: the configured one, unless it is blank or the placeholder.
    static std::string ChooseDefaultKey(std::string_view configured);

    // The configured key, before Start.
    std::string defaultModelKey = std::string(kDefaultModelKey);
    // Done once the viewer is open and the stored view restored.
    const Task<>& Startup() const { return startup; }
    const Task<>& Predownload() const { return predownload; }

private:
    Task<> RunGuardedAsync(std::string name, Task<> operation);
    Task<> RunStartupAsync(CancellationToken token);
    Task<> RestoreViewStateAsync(std::optional<ViewStateRecord> saved, CancellationToken token);
    Task<> PredownloadAsync(CancellationToken token);
    std::uint64_t DownloadSize(const std::string& key) const;

    IModelLoader& modelLoader;
    INavigationService& navigation;
    IUserSettings& settings;
    IViewStateStore& viewState;
    ILogService& log;
    Packages& packages;
    const ScreenRegistry& registry;
    CancellationSource lifetime;
    Task<> startup;
    Task<> predownload;
};

// Binds the reduced program.
void InstallViewerOnlyProgram(Container& container, const LaunchOptions& options = {});
// Starts its services, and with them the viewer's start-up, which the task follows to its end.
Task<> StartViewerOnlyProgram(Container& container);

} // namespace soma

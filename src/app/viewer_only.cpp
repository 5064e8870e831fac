#include "app/viewer_only.h"

#include "backend/api_client.h"
#include "backend/backend_address.h"
#include "backend/backend_endpoints.h"
#include "backend/failure_notifier.h"
#include "backend/token_store.h"
#include "content/audio/part_audio_player.h"
#include "content/audio/part_audio_service.h"
#include "content/model/model_loader.h"
#include "engine/core/waits.h"
#include "engine/packages/packages.h"
#include "engine/text/text.h"
#include "model/model_installer.h"
#include "news/loading/loading_hints.h"
#include "services/analytics/silent_event_reporter.h"
#include "services/app_config.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/secure_prefs.h"
#include "services/settings/settings_store.h"
#include "services/settings/user_settings.h"
#include "study/quiz_screen/quiz_screen_memory.h"
#include "study/study_installer.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"
#include "ui/screen_registry.h"
#include "ui/screen_root.h"
#include "ui/screen_router.h"
#include "ui/theme_service.h"
#include "ui/ui_text_localizer.h"
#include "ui/window_controls.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/viewer_entry_args.h"
#include "viewer/screen/viewer_screen_installer.h"
#include "viewer/state/view_state_store.h"
#include "viewer/viewer_installer.h"

namespace soma {

// The viewer screen, registered by the program's registry.
class ViewerView;

namespace {

constexpr std::string_view kStartupOperation = "viewer start-up";
constexpr std::string_view kPredownloadOperation = "package pre-download";

// Nothing to show: every notice of a failed request becomes a log line.
class NullPopupService final : public IPopupService {
public:
    explicit NullPopupService(ILogService& log) : log(log) {}

    void ShowBusy(std::string) override {}
    void HideBusy() override {}
    void ShowTitledMessage(std::string text, std::string title) override { log.Info("Pop-up '{}': {}", title, text); }
    void HideMessage() override {}
    Task<bool> ConfirmAsync(std::string, std::string) override { return CompletedTask(false); }
    bool HandleBack() override { return false; }
    void ShowMessage(const std::string& text) override { log.Error("Pop-up: {}", text); }
    void ShowOfflinePopup() override { log.Warning("Pop-up: the backend cannot be reached"); }

private:
    ILogService& log;
};

// The viewer on its own is tuned for fingers.
class FixedPlatformProfile final : public IPlatformProfile {
public:
    bool UseTouchTuning() const override { return true; }
    bool AllowFieldOfViewFit() const override { return false; }
};

class NullPartAudioPlayer final : public IPartAudioPlayer {
public:
    Task<> ToggleKindAsync(PartAudioKinds) override { return CompletedTask(); }
    void Play(SceneObject&) override {}
    void Play(SceneObject&, PartAudioKinds) override {}
    void Stop() override {}
    bool IsKindEnabled(PartAudioKinds) const override { return false; }
};

class NullPartAudioService final : public IPartAudioService {
public:
    Task<std::vector<ClipPointer>> LoadPartAudioAsync(Handle<SceneObject>, PartAudioKinds, CancellationToken) override {
        return CompletedTask(std::vector<ClipPointer>());
    }
    std::vector<std::string> GetAudioKeys(const SceneObject&, PartAudioKinds) const override { return {}; }
};

bool HasScreen(const ScreenRegistry& registry, ScreenKey screen) {
    return std::ranges::any_of(registry.All(),
                               [&](const ScreenDescriptor& descriptor) { return descriptor.View() == screen; });
}

} // namespace

ViewerStartupService::ViewerStartupService(IModelLoader& modelLoader, INavigationService& navigation,
                                           IUserSettings& settings, IViewStateStore& viewState, ILogService& log,
                                           Packages& packages, const ScreenRegistry& registry)
    : modelLoader(modelLoader),
      navigation(navigation),
      settings(settings),
      viewState(viewState),
      log(log),
      packages(packages),
      registry(registry) {}

void ViewerStartupService::Start() {
    startup = RunGuardedAsync(std::string(kStartupOperation), RunStartupAsync(lifetime.Token()));
}

void ViewerStartupService::Dispose() {
    lifetime.Cancel();
}

std::string ViewerStartupService::ChooseDefaultKey(std::string_view configured) {
    const std::string_view key = text::Trim(configured);
    if (key.empty() || text::EqualsIgnoreCase(key, kPlaceholderKey))
        return std::string(kDefaultModelKey);
    return std::string(key);
}

Task<> ViewerStartupService::RunGuardedAsync(std::string name, Task<> operation) {
    try {
        co_await operation;
    } catch (const OperationCancelled&) {
        // Leaving the program stops it; that is no failure.
        log.Info("The {} stopped", name);
    } catch (const std::exception& failure) {
        log.Error("The {} failed: {}", name, failure.what());
    }
}

Task<> ViewerStartupService::RunStartupAsync(CancellationToken token) {
    log.Info("The viewer starts on its own");
    co_await packages.InitializeAsync();
    co_await settings.LoadAsync();
    // The first-visit hint belongs to the whole program.
    settings.Set(&UserSettingsData::viewerHintShown, true);
    co_await settings.SaveAsync();

    std::optional<ViewStateRecord> saved = viewState.TryLoad();
    // A stored view without a model is no view to return to.
    if (saved && text::IsBlank(saved->modelKey))
        saved.reset();
    const std::string key = saved ? std::string(text::Trim(saved->modelKey)) : ChooseDefaultKey(defaultModelKey);
    log.Info("The viewer loads '{}'", key);
    co_await modelLoader.LoadAsync({.key = key, .focusAfterLoad = true, .resetHistory = true}, token);
    log.Info("The model is loaded");

    if (!HasScreen(registry, ScreenKey::Of<ViewerView>())) {
        log.Warning("{}", kNoViewerScreen);
        co_return;
    }
    navigation.Open<ViewerView>(ViewerEntryArgs{.skipGuide = true});
    co_await RestoreViewStateAsync(std::move(saved), token);
    predownload = RunGuardedAsync(std::string(kPredownloadOperation), PredownloadAsync(token));
}

Task<> ViewerStartupService::RestoreViewStateAsync(std::optional<ViewStateRecord> saved, CancellationToken token) {
    // The viewer builds itself in the frame after it opens; the stored pose goes on top of its entry.
    co_await NextFrame(token);
    if (saved)
        viewState.Apply(*saved);
    co_await NextFrame(token);
}

std::uint64_t ViewerStartupService::DownloadSize(const std::string& key) const {
    // A key that the catalogue does not know has nothing to fetch.
    try {
        return packages.DownloadSize(key);
    } catch (const std::exception&) {
        return 0;
    }
}

Task<> ViewerStartupService::PredownloadAsync(CancellationToken token) {
    co_await Delay(kPredownloadDelay, token);
    for (const std::string_view each : kPredownloadKeys) {
        token.ThrowIfCancelled();
        const std::string key(each);
        if (const std::uint64_t size = DownloadSize(key); size > 0) {
            log.Info("Fetching the package '{}', {} bytes", key, size);
            try {
                co_await packages.DownloadDependenciesAsync(key, {}, token);
                log.Info("The package '{}' is here", key);
            } catch (const std::exception& failure) {
                log.Warning("The package '{}' could not be fetched: {}", key, failure.what());
            }
        }
        co_await Delay(kPredownloadPause, token);
    }
}

void InstallViewerOnlyProgram(Container& container, const LaunchOptions& options) {
    AppConfig config = AppConfig::Load(container.Get<Resources>(), container.Get<DataFolder>());
    if (options.backendUrl)
        config.backendUrl = *options.backendUrl;
    container.BindValue(std::move(config));
    container.Bind<ConsoleLogger>().As<ILogService>();
    container.Bind<SilentEventReporter>().As<IEventReporter>();
    // The viewer works without the backend, so a request that fails is only logged. The pop-ups of the screens do
    // show, though, unlike the rest of this reduced program: the viewer says why its quiz cannot start, and the quiz
    // asks before it ends early; a pop-up that only logged would leave both buttons doing nothing.
    container.Bind<NullPopupService>().As<IRequestNotices>();
    container.Bind<FixedPlatformProfile>().As<IPlatformProfile, ITouchDevice>();

    container.Bind<SecurePrefs>();
    container.Bind<SettingsStore>().As<ISettingsStore>();
    container.Bind<UserSettingsModel>().As<IUserSettings>();
    container.Bind<Locales>();
    container.Bind<LocalizationService>().As<ILocalizationService>().Eager();
    container.Bind<LocalizationInitializer>().As<ILocalizationTables>();

    // What loading content may ask of the backend.
    container.Bind<BackendAddress>();
    container.Bind<FailureNotifier>();
    container.Bind<ApiClient>().As<IApiClient>();
    container.Bind<BackendEndpoints>().As<IBackendEndpoints>();
    container.Bind<AuthTokenStore>().As<IAuthTokenProvider>();

    InstallCatalogues(container);
    InstallModel(container);
    container.Bind<NullPartAudioService>().As<IPartAudioService>();
    container.Bind<NullPartAudioPlayer>().As<IPartAudioPlayer>();
    InstallModelTools(container);
    InstallViewer(container);

    container.BindValue(MakeScreenRegistry());
    container.Bind<ScreenRoot>();
    container.Bind<ScreenAssetProvider>();
    container.Bind<UiTextLocalizer>();
    container.Bind<ThemeService>().Eager();
    container.Bind<ScreenRouter>();
    container.Bind<PopupService>().As<IPopupService>();
    container.Bind<NavigationService>().As<INavigationService>();
    // The loading screen, which a search result opens, shows its hints here too.
    container.Bind<LoadingHintsProvider>().As<ILoadingHints>();
    container.Bind<OneShotFlag>();
    container.Bind<WindowControls>();
    InstallViewerScreenServices(container);
    // The viewer's quiz runs over the model it shows, and keeps its runs and results as the whole program does.
    InstallStudy(container);
    container.Bind<QuizScreenMemory>();

    container.Bind<ViewStateStore>().As<ViewStateStore, IViewStateStore>().Eager();
    container.Bind<ViewerStartupService>().Eager();
}

Task<> StartViewerOnlyProgram(Container& container) {
    container.Start();
    return container.Get<ViewerStartupService>().Startup();
}

} // namespace soma

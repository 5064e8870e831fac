// The content-loading screen: it stands between a request to show a model and the viewer. It takes a
// ContentLoadingArgs. Main thread only.
#pragma once

#include "content/model/model_loader.h"
#include "news/loading/content_loading_view.h"
#include "news/loading/loading_hints.h"
#include "services/settings/prefs_flags.h"
#include "ui/content_loading_args.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"
#include "ui/screen_registry.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/camera/pivot_provider.h"

namespace soma {

class ContentLoadingPresenter final : public ScreenPresenterOf<ContentLoadingArgs> {
public:
    static constexpr std::string_view kOperationName = "the model's load";
    static constexpr std::string_view kFirstStatusKey = "loading.status.preparing";
    static constexpr std::string_view kFirstStatusText = "Getting the model ready";
    static constexpr std::string_view kReadyStatusKey = "loading.status.ready";
    static constexpr std::string_view kReadyStatusText = "The model is ready";
    static constexpr std::string_view kLoadErrorTitleKey = "loading.error.title";
    static constexpr std::string_view kLoadErrorTitle = "The model did not load";
    static constexpr std::string_view kLoadErrorKey = "loading.error.model";
    static constexpr std::string_view kLoadErrorText =
        "The model could not be loaded. Check your connection and try again.";
    // For a key under which the content has no structure: nothing failed, and trying again would not help.
    static constexpr std::string_view kEmptyModelTitleKey = "loading.empty.title";
    static constexpr std::string_view kEmptyModelTitle = "Nothing to show";
    static constexpr std::string_view kEmptyModelKey = "loading.empty.model";
    static constexpr std::string_view kEmptyModelText =
        "The chosen systems have nothing in the chosen regions. Choose other systems or add a region.";

    // The camera's services are there once the viewer is; until then the load goes without them.
    ContentLoadingPresenter(ContentLoadingView& view, INavigationService& navigation, ILogService& log,
                            IModelLoader& loader, ICurrentModelKey& currentKey, ILoadingHints& hints,
                            IPopupService& popups, ILocalizationService& localization, OneShotFlag& oneShot,
                            const ScreenRegistry& screens, IUserSettings* settings, ICameraController* camera,
                            IPivotProvider* pivot, IModelFraming* framing);

    void OnNavigatedTo(const ContentLoadingArgs& args) override;
    void OnNavigatedFrom() override;

    bool IsLoadingShown() const { return loadingShown; }

protected:
    void OnDispose() override;

private:
    Task<> StartAsync(ContentLoadingArgs args);
    Task<> SetStatusAsync(std::string text, CancellationToken token);
    void StartLoadingScreen();
    void Attach();
    void Detach();
    void HandleModelLoaded(const ModelLoadResult& result);
    void LogLoadSummary(std::string_view key, bool resetView);
    std::string LocalizeOr(std::string_view key, std::string_view fallback) const;

    ContentLoadingView& view;
    IModelLoader& loader;
    ICurrentModelKey& currentKey;
    ILoadingHints& hints;
    IPopupService& popups;
    ILocalizationService& localization;
    OneShotFlag& oneShot;
    const ScreenRegistry& screens;
    IUserSettings* settings;
    ICameraController* camera;
    IPivotProvider* pivot;
    IModelFraming* framing;
    Handle<ContentLoadingView> viewHandle;

    bool returnAfterLoad = false;
    bool resetViewAfterLoad = false;
    ScreenArgs next;
    bool loadingShown = false;
    std::optional<CancellationSource> loading;
    Connections loaderHandlers;
    Task<> running;
};

} // namespace soma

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

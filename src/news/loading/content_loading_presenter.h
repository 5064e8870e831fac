// The content-loading screen: it stands between a request to show a model and the viewer, or a content item and the
// reader. It takes a ContentLoadingArgs. Main thread only.
#pragma once

#include "content/catalogues/structure_catalog.h"
#include "content/library/content_catalogue.h"
#include "content/library/part_group_resolver.h"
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
                            IPivotProvider* pivot, IModelFraming* framing, const IContentItemSource* items,
                            const IStructureCatalog* structures, IModelPruner* pruner, IPartGroupResolver* groups);

    void OnNavigatedTo(const ContentLoadingArgs& args) override;
    void OnNavigatedFrom() override;

    bool IsLoadingShown() const { return loadingShown; }

    // The structures that an item's patterns name, as the content tool reads them: lists, groups, tag pairs and
    // wildcards resolved, exclusions taken out, in order. A name the catalogue does not hold is left out when others
    // are known, so that one bad member does not fail the load; without a resolver only plain names are kept.
    static std::vector<std::string> BuildPartNames(std::span<const std::string> patterns, IPartGroupResolver* groups,
                                                   const IStructureCatalog* structures);
    // The one model kind that all the structures belong to, else the whole body.
    static std::string ShortKeyOfStructures(std::span<const std::string> names, const IStructureCatalog& structures);

protected:
    void OnDispose() override;

private:
    Task<> StartAsync(ContentLoadingArgs args);
    Task<> LoadItemAsync(std::string id);
    void ResetCameraAndFrame();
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
    const IContentItemSource* items;
    const IStructureCatalog* structures;
    IModelPruner* pruner;
    IPartGroupResolver* groups;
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

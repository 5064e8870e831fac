// Leaving the viewer: back and the home tab, the detail model of a structure, and the hidden structures that are kept
// for the model's layer set and hidden again when the user restores its view.
#include "content/model/part_info.h"
#include "engine/core/clock.h"
#include "ui/content_loading_args.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/screen/viewer_mode_service.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/viewer_context.h"

#include <set>

namespace soma {

class ContentLoadingView;
class HomeView;

namespace {

// Ticks of 100 ns from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::int64_t TicksOf(UtcTime time) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return kUnixEpochTicks + std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count();
}

} // namespace

void ViewerPresenter::OnBackRequested() {
    IPartContentOpener& detail = viewer.Layers().LinkedModels();
    const std::string returnKey = detail.ReturnKey().value_or("");
    if (!returnKey.empty()) {
        // The detail model is left for the model it was opened from; nothing of it is kept.
        hiddenKeptForLeaving = true;
        detail.ClearReturnKey();
        viewer.Loading().SceneResetter().Reset();
        modes.Refresh();
        navigation.Open<ContentLoadingView>(
            ContentLoadingArgs{.key = returnKey, .returnAfterLoad = true, .resetViewAfterLoad = true});
        return;
    }
    // Saved once, here: the reset below hides the whole model, which the leaving must not take for the user's choice.
    SaveHiddenStructures();
    hiddenKeptForLeaving = true;
    viewer.Loading().SceneResetter().Reset();
    modes.Refresh();
    // Home is the root: opened over the screens that led here, it would keep each round trip's screens alive.
    navigation.OpenAsRoot(ScreenKey::Of<HomeView>());
}

Task<> ViewerPresenter::OpenDetailModelAsync() {
    try {
        SceneObject* primary = PrimarySelection();
        IPartContentOpener& detail = viewer.Layers().LinkedModels();
        if (!primary || !detail.HasContent(*primary))
            co_return;
        reporter.ReportAction(kDetailTool, PrimarySelectionName());
        detailFocusName = primary->Name();
        co_await detail.OpenContentAsync(primary);
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Error("Viewer: the detail model failed: {}", error.what());
        detailFocusName.clear();
        if (!IsDisposed())
            view.ShowPersistentNotice(Tr(localization, kDetailFailed));
    }
}

void ViewerPresenter::SaveHiddenStructures() {
    const ICurrentModelKey& key = viewer.Model().ModelKey();
    const std::string& modelKey = key.Key();
    std::string layerSetKey = CanonicalLayerSetKey(modelKey);
    if (layerSetKey.empty())
        layerSetKey = key.ShortKey();
    if (modelKey.empty() || layerSetKey.empty())
        return;
    std::vector<std::string> hidden;
    for (const SceneObject* part : PartSet())
        if (part && !part->IsDestroyed() && !part->IsActiveSelf())
            if (const PartInfo* info = part->GetComponent<PartInfo>(); info && info->Record())
                hidden.push_back(info->Record()->name);
    if (hidden.empty()) {
        visibilityStore.Delete(layerSetKey);
        return;
    }
    visibilityStore.Save(layerSetKey, {.modelKey = modelKey,
                                       .layerSetKey = layerSetKey,
                                       .hiddenIds = std::move(hidden),
                                       .savedAtTicks = TicksOf(clock.UtcNow())});
}

void ViewerPresenter::ApplyHiddenStructures(const LayerVisibilityRecord& record) {
    if (record.hiddenIds.empty())
        return;
    const std::set<std::string, std::less<>> ids(record.hiddenIds.begin(), record.hiddenIds.end());
    std::vector<SceneObject*> parts;
    for (SceneObject* part : PartSet())
        if (part && !part->IsDestroyed())
            if (const PartInfo* info = part->GetComponent<PartInfo>(); info && info->Record())
                if (ids.contains(info->Record()->name))
                    parts.push_back(part);
    if (parts.empty())
        return;
    viewer.Tools().Hiding().HideParts(parts);
    // The hide is a step that undo can take back: the tool buttons show it.
    modes.Refresh();
}

} // namespace soma

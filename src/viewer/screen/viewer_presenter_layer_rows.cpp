// The layers panel as the presenter keeps it: the rows follow the scene, and a switched row asks the variant service
// for the model of the wanted layers or, where no model is needed, shows or hides the layer's structures in place.
#include "viewer/screen/viewer_presenter.h"
#include "viewer/viewer_context.h"

namespace soma {
namespace {

constexpr std::string_view kLocalReason = "in place";
constexpr std::string_view kAllLayersReason = "all layers";

std::string_view OnOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

// Gives the scene's child objects afresh on each call, so a caller after a model change sees the
// new structures. The vector can hold null or destroyed entries as far as its users here are
// concerned: they test for both before touching a part.
std::vector<SceneObject*> ViewerPresenter::PartSet() const {
    return viewer.Model().Scene().ChildObjects();
}

ModelKeySet ViewerPresenter::CurrentModelKeySet() const {
    return ModelKeySetOf(viewer.Model().ModelKey().Key());
}

// Asks whether the variant service knows one or more of the layer's keys; one match is enough, so
// Muscle qualifies through any of its three. A layer without an entry in the table has no keys and
// gives false.
bool ViewerPresenter::HasVariantForLayer(ViewerLayer layer) const {
    const std::vector<std::string> keys = LayerKeysOf(layer);
    return !keys.empty() && viewer.Layers().Variants().ContainsAnyLayer(keys);
}

// Available means that the layer is either named by the loaded model's key or obtainable through a
// variant, so a row can be offered before its structures are in the scene.
bool ViewerPresenter::IsLayerAvailable(ViewerLayer layer, const ModelKeySet& keys) const {
    return IsLayerInKeySet(layer, keys) || HasVariantForLayer(layer);
}

PartCounts ViewerPresenter::LayerPartCounts(ViewerLayer layer) const {
    return CountsOf(PartSet(), layer);
}

// A layer counts as on when the model's key names it and one or more of its structures are active:
// with 1 of 40 veins active, Vein is on. SetLayerAsync starts from this result, so a change to one
// row carries the present state of the others along.
LayerStates ViewerPresenter::CurrentLayerStates() const {
    const ModelKeySet keys = CurrentModelKeySet();
    // PresenceOfEach makes an entry for each layer in kViewerLayerOrder, even one without
    // structures, which is why the at() below finds its key.
    const std::map<ViewerLayer, LayerPresence> presence = PresenceOfEach(PartSet());
    LayerStates states;
    for (const ViewerLayer layer : kViewerLayerOrder)
        states[layer] = IsLayerInKeySet(layer, keys) && presence.at(layer).visible;
    return states;
}

// Unavailable layers stay false even when everything is asked for, so the variant service is not
// asked for keys that it cannot supply. With on false, the result has an entry for each layer, all
// of them false.
LayerStates ViewerPresenter::RequestAllLayers(bool on) const {
    const ModelKeySet keys = CurrentModelKeySet();
    LayerStates states;
    for (const ViewerLayer layer : kViewerLayerOrder)
        states[layer] = on && IsLayerAvailable(layer, keys);
    return states;
}

void ViewerPresenter::SyncLayerToggles() {
    const ModelKeySet keys = CurrentModelKeySet();
    std::map<ViewerLayer, LayerPresence> presence = PresenceOfEach(PartSet());
    LayerStates available;
    LayerStates shown;
    for (const ViewerLayer layer : kViewerLayerOrder) {
        available[layer] = IsLayerAvailable(layer, keys);
        shown[layer] = IsLayerInKeySet(layer, keys) && presence[layer].visible;
    }
    view.SetLayerRowsAvailable(available);

    // A layer that the model's key names but of which the model has no structure can never be shown; it does not
    // keep the all-layers row off, or that row could never be switched off again.
    bool allOn = false;
    // The loop stops at the first row that counts and is off. With Skin shown, Lymph unavailable
    // and Nerve hidden, Lymph is passed over and Nerve leaves allOn false; if no row counts, it
    // keeps its initial false.
    for (const ViewerLayer layer : kViewerLayerOrder) {
        const bool empty = IsLayerInKeySet(layer, keys) && !presence[layer].present;
        if (!available[layer] || empty)
            continue;
        allOn = shown[layer];
        if (!allOn)
            break;
    }
    view.SetLayerRowsOn(allOn, shown);

    // One entry per layer for the log: a for available, p for present, s for shown. A layer that
    // is loaded but hidden reads "Vein[ap-]".
    std::vector<std::string> states;
    for (const auto& [layer, there] : available)
        states.push_back(fmt::format("{}[{}{}{}]", LayerName(layer), there ? 'a' : '-',
                                     presence[layer].present ? 'p' : '-', shown[layer] ? 's' : '-'));
    const std::string state = fmt::format("{} all {}", text::Join(states, " "), OnOff(allOn));
    // The view has been updated by now; only the log line is held back when nothing differs from
    // the last one, because this method runs after every layer change and each opening of the
    // panel.
    if (state == lastLayerStateText)
        return;
    lastLayerStateText = state;
    log.Info("Viewer layers of '{}' (variant {}): {}", viewer.Model().ModelKey().Key(),
             viewer.Layers().Variants().VariantIndex(), state);
}

void ViewerPresenter::OnLayersPanelToggled(bool open) {
    layersPanelOpen = open;
    log.Info("Viewer: layers panel {}", open ? "opened" : "closed");
    if (open)
        SyncLayerToggles();
}

// Works out the whole set of wanted layers from the current one plus this change, then requests a
// model for that set. Structures are shown in place only after the request succeeds, since the
// scene may hold another model by then.
Task<> ViewerPresenter::SetLayerAsync(ViewerLayer layer, bool on) {
    try {
        LayerStates states = CurrentLayerStates();
        states[layer] = on;
        if (on && !HasVariantForLayer(layer) && LayerPartCounts(layer).total == 0) {
            // Nothing can show it: the row goes back.
            SyncLayerToggles();
            co_return;
        }
        std::vector<std::string> keys = KeysForStates(states);
        // No keys are left when the last shown layer is switched off. There is no model to ask for
        // then, so the layer's structures are hidden and the loaded model stays.
        if (keys.empty()) {
            ApplyLayerLocally(layer, on, kLocalReason);
            RefreshAfterLayerChange();
            co_return;
        }
        const std::string reason = fmt::format("layer {} {}", LayerName(layer), OnOff(on));
        const bool ok = co_await RequestLayerKeysAsync(std::move(keys), reason);
        // The screen can be disposed during the wait, so nothing of the view or the scene is
        // touched before this test.
        if (!ok || IsDisposed())
            co_return;
        ShowWantedLayersInPlace(states, reason);
        RefreshAfterLayerChange();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        // Cancellation ends quietly in the handler above. Any other failure is logged, and the
        // rows are set from the scene again so that they don't keep showing a switch that had no
        // effect.
        log.Error("Viewer: switching the layer {} failed: {}", LayerName(layer), error.what());
        if (!IsDisposed())
            SyncLayerToggles();
    }
}

Task<> ViewerPresenter::OnAllLayersToggledAsync(bool on) {
    log.Info("Viewer: all layers {}", OnOff(on));
    try {
        // Switching everything off needs no request: the model stays loaded with its structures
        // inactive, and ShowWantedLayersInPlace can bring them back later.
        if (!on) {
            HideAllLayersLocally();
            co_return;
        }
        const LayerStates states = RequestAllLayers(true);
        std::vector<std::string> keys = KeysForStates(states);
        if (!keys.empty() && !co_await RequestLayerKeysAsync(std::move(keys), std::string(kAllLayersReason)))
            co_return;
        if (IsDisposed())
            co_return;
        ShowWantedLayersInPlace(states, kAllLayersReason);
        SyncLayerToggles();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Error("Viewer: switching all layers failed: {}", error.what());
        if (!IsDisposed())
            SyncLayerToggles();
    }
}

Task<bool> ViewerPresenter::RequestLayerKeysAsync(std::vector<std::string> keys, std::string reason) {
    // Read before the wait, because layersPanelOpen can change while the variant service works. An
    // unsuccessful request leaves the one-shot mark only if the panel was open when the request
    // began.
    const bool panelWasOpen = layersPanelOpen;
    log.Info("Viewer: {} asks for the layers {}", reason, text::Join(keys, ", "));
    const bool ok = co_await viewer.Layers().Variants().ApplyLayerSetAsync(std::move(keys), {});
    if (!ok && panelWasOpen)
        visits.reopenLayersPanel.SetOneShot();
    co_return ok;
}

void ViewerPresenter::ShowWantedLayersInPlace(const LayerStates& states, std::string_view reason) {
    // A layer switched off in place is still in the model's key, so the variant service finds nothing to load when it
    // is wanted again: its structures are shown here instead.
    const ModelKeySet keys = CurrentModelKeySet();
    // Only a layer with no active structure is switched on. With 12 structures and 3 active it is
    // left alone, so the 9 hidden ones stay hidden; with 0 active, all 12 are shown.
    for (const auto& [layer, wanted] : states) {
        if (!wanted || !IsLayerInKeySet(layer, keys))
            continue;
        const PartCounts counts = LayerPartCounts(layer);
        if (counts.total > 0 && counts.active == 0)
            ApplyLayerLocally(layer, true, reason);
    }
}

// The counts are taken before and after the switch so that the log shows its real effect. A layer
// without structures changes nothing and gives a warning instead.
void ViewerPresenter::ApplyLayerLocally(ViewerLayer layer, bool on, std::string_view reason) {
    const PartCounts before = LayerPartCounts(layer);
    const int changed = before.total != 0 ? SetLayerPartsActive(layer, on) : 0;
    const PartCounts after = LayerPartCounts(layer);
    if (before.total == 0) {
        log.Warning("Viewer: {} layer {} {}: the model '{}' has none of its structures", reason, LayerName(layer),
                    OnOff(on), viewer.Model().ModelKey().Key());
        return;
    }
    log.Info("Viewer: {} layer {} {}: {} structures, {} active, {} changed, {} active after", reason, LayerName(layer),
             OnOff(on), before.total, before.active, changed, after.active);
}

// Compares and sets the part's own active flag, and counts only parts that really changed. A
// structure whose categories put it in two layers is switched with either of them.
int ViewerPresenter::SetLayerPartsActive(ViewerLayer layer, bool on) {
    int changed = 0;
    for (SceneObject* part : PartSet())
        if (part && !part->IsDestroyed() && IsPartInLayer(part, layer) && part->IsActiveSelf() != on) {
            part->SetActive(on);
            ++changed;
        }
    return changed;
}

// Empty layers are skipped, which avoids a warning from ApplyLayerLocally for each one. The
// refresh runs once at the end rather than per layer.
void ViewerPresenter::HideAllLayersLocally() {
    for (const ViewerLayer layer : kViewerLayerOrder)
        if (LayerPartCounts(layer).total != 0)
            ApplyLayerLocally(layer, false, kAllLayersReason);
    RefreshAfterLayerChange();
}

void ViewerPresenter::RefreshAfterLayerChange() {
    // A hidden layer must not leave an invisible structure selected.
    const ISelectionSet& set = viewer.Selection().Set();
    // A group object stands for the whole selection, so only its visibility counts when there is
    // one. Otherwise a single vanished or hidden structure makes the selection stale, and all of
    // it is cleared. The test uses the hierarchy, since a part can also be hidden through its
    // parent. An empty selection is not stale.
    const SceneObject* group = set.GroupObject();
    const bool stale = group ? !group->IsActiveInHierarchy()
                             : std::ranges::any_of(set.Selected(), [](const Handle<SceneObject>& part) {
                                   return !part || !part->IsActiveInHierarchy();
                               });
    if (stale)
        viewer.Selection().Controller().ClearSelection();
    // These updates come after the clearing, so that the controls are worked out from the
    // selection that remains.
    UpdateRelatedButton();
    UpdateDetailModelAvailability();
    RefreshInfoAvailability();
    SyncLayerToggles();
}

} // namespace soma

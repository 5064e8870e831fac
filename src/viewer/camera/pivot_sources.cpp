/*
 * Computes objects for the camera to orbit about, from the selection or from what a camera has in
 * view. Both sources merge renderer boxes into one, place a scene object at its centre and keep
 * the handle, so that the next GetPivot can destroy it before making another. VisibleModelPivot
 * measures the view in IsAvailable and again in GetPivot, so it can still return null if the view
 * has emptied in between.
 */
#include "viewer/camera/pivot_sources.h"

#include "engine/render/renderers.h"
#include "engine/text/text.h"
#include "viewer/selection/selection_set.h"

namespace soma {
namespace {

void DestroyPivot(Handle<SceneObject>& pivot) {
    if (SceneObject* old = pivot.Get())
        old->Destroy();
    pivot = nullptr;
}

SceneObject& MakePivot(Scene& scene, std::string_view name, Vec3 at) {
    SceneObject& made = scene.Create(std::string(name));
    made.SetPosition(at);
    return made;
}

} // namespace

SceneObject* SelectionPivot::GetPivot() {
    DestroyPivot(pivot);
    const auto& selected = selection.Selected();
    // The last entry decides: if its object is gone, no earlier one is tried.
    SceneObject* part = selected.empty() ? nullptr : selected.back().Get();
    if (!part)
        return nullptr;
    std::optional<Bounds> bounds;
    for (const Renderer* renderer : part->GetComponentsInChildren<Renderer>())
        if (!IsUnderGroupTag(renderer->Owner()))
            Encapsulate(bounds, renderer->WorldBounds());
    // The pivot handle stays null here, so the next call's DestroyPivot cannot destroy the part
    // itself.
    if (!bounds)
        return part;
    pivot = &MakePivot(scene, kPivotName, bounds->Center());
    return pivot.Get();
}

bool VisibleModelPivot::Qualifies(std::string_view key) {
    if (key.empty())
        return false;
    // The marker may stand anywhere in the key, but the listed keys must match in full: "Upper
    // Body" and "Bone" qualify, "bones" does not.
    return text::ContainsIgnoreCase(key, kModelMarker) ||
           std::ranges::any_of(kModelKeys, [&](std::string_view known) { return text::EqualsIgnoreCase(key, known); });
}

std::optional<Bounds> VisibleModelPivot::VisibleBounds() const {
    if (!camera)
        return std::nullopt;
    std::optional<Bounds> bounds;
    for (const Renderer* renderer : camera->GetScene().FindComponents<Renderer>()) {
        if (!renderer->IsEnabled() || !renderer->Owner().IsActiveInHierarchy())
            continue;
        const Bounds box = renderer->WorldBounds();
        if (camera->IsInFrustum(box))
            Encapsulate(bounds, box);
    }
    return bounds;
}

// The cheap tests come first, which spares the pass over the scene's renderers when either fails.
bool VisibleModelPivot::IsAvailable() const {
    return selection.Selected().empty() && Qualifies(modelKey.Key()) && VisibleBounds();
}

SceneObject* VisibleModelPivot::GetPivot() {
    DestroyPivot(pivot);
    const std::optional<Bounds> bounds = VisibleBounds();
    if (!bounds)
        return nullptr;
    pivot = &MakePivot(camera->GetScene(), kPivotName, bounds->Center());
    return pivot.Get();
}

} // namespace soma

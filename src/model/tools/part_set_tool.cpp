/*
 * Changes the root's direct children outside a kept set and remembers their former state, so that
 * Revert can put it back. Both tools revert before they apply, because saving on top of an active
 * application would record the tool's own changes as the original state. Saved handles are tested
 * before use, so what was destroyed in between is skipped.
 */
#include "model/tools/part_set_tool.h"

#include "engine/physics/colliders.h"
#include "model/tools/material_layers.h"
#include "model/tools/tool_materials.h"

#include <set>

namespace soma {
namespace {

std::set<const SceneObject*> KeepSet(std::span<SceneObject* const> keep) {
    std::set<const SceneObject*> kept;
    for (const SceneObject* part : keep)
        if (part)
            kept.insert(part);
    return kept;
}

} // namespace

void IsolateTool::Apply(SceneObject& root, std::span<SceneObject* const> keep) {
    Revert();
    const std::set<const SceneObject*> kept = KeepSet(keep);
    for (SceneObject* child : root.Children()) {
        const bool wasActive = child->IsActiveSelf();
        savedStates[Handle(child)] = wasActive;
        // Keeping a part never switches it on: a kept part that was inactive stays inactive.
        child->SetActive(wasActive && kept.contains(child));
    }
}

void IsolateTool::Revert() {
    // The exchange empties the member before the loop, so a second Revert in a row does nothing.
    for (const auto& [part, active] : std::exchange(savedStates, {}))
        if (part)
            part->SetActive(active);
}

XRayTool::XRayTool(MaterialLayers& layers, const ToolMaterials& materials)
    : layers(layers), materialTemplate(materials.xRay), opacity(std::clamp(materials.xRayOpacity, 0.0f, 1.0f)) {}

const std::shared_ptr<Material>& XRayTool::XRayMaterial() {
    if (!xRayMaterial) {
        xRayMaterial = materialTemplate ? CopyMaterial(*materialTemplate, {}, Blending::Transparent)
                                        : std::make_shared<Material>("x-ray", kWhite, Blending::Transparent);
    }
    // Set on every call, so the configured opacity replaces whatever alpha the template had.
    xRayMaterial->SetColor(xRayMaterial->GetColor().WithAlpha(opacity));
    return xRayMaterial;
}

bool XRayTool::IsXRayed(const SceneObject& part) {
    const XRayMarker* marker = part.GetComponent<XRayMarker>();
    return marker && marker->IsEnabled();
}

void XRayTool::Apply(SceneObject& root, std::span<SceneObject* const> keep) {
    Revert();
    const std::set<const SceneObject*> kept = KeepSet(keep);
    const std::shared_ptr<Material> material = XRayMaterial();
    for (SceneObject* child : root.Children()) {
        // Skipped parts enter none of the saved lists, so Revert leaves them alone too.
        if (!child->IsActiveInHierarchy() || kept.contains(child))
            continue;
        // An earlier application may have left its marker, since Revert disables markers and does
        // not remove them.
        XRayMarker* marker = child->GetComponent<XRayMarker>();
        (marker ? *marker : child->AddComponent<XRayMarker>()).SetEnabled(true);
        xRayed.emplace_back(child);
        for (Collider* collider : child->GetComponentsInChildren<Collider>(Inactive::Include)) {
            // Each collider's own flag is saved, so one that was already off stays off after
            // Revert.
            savedColliders[Handle(collider)] = collider->IsEnabled();
            collider->SetEnabled(false);
        }
        if (MeshRenderer* renderer = child->GetComponent<MeshRenderer>()) {
            layers.Set(*renderer, MaterialLayer::XRay, [material](const Materials& below) {
                // Three materials below give the x-ray material three times; an empty array still
                // gets one, so the renderer has something to draw with.
                return Materials(std::max<std::size_t>(below.size(), 1), material);
            });
            renderers.emplace_back(renderer);
        }
    }
}

void XRayTool::Revert() {
    // Takes off only the x-ray layer; edits that other tools laid on the same renderer stay in
    // effect.
    for (const Handle<MeshRenderer>& renderer : std::exchange(renderers, {}))
        if (renderer)
            layers.Remove(*renderer, MaterialLayer::XRay);
    for (const auto& [collider, enabled] : std::exchange(savedColliders, {}))
        if (collider)
            collider->SetEnabled(enabled);
    for (const Handle<SceneObject>& part : std::exchange(xRayed, {}))
        if (XRayMarker* marker = part ? part->GetComponent<XRayMarker>() : nullptr)
            marker->SetEnabled(false);
}

} // namespace soma

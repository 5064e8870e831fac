#include "model/tools/material_highlighter.h"

#include "model/tools/part_set_tool.h"

namespace soma {

MaterialHighlighter::MaterialHighlighter(ISelectionSet& selection, IUserSettings& settings, IModelScene& scene,
                                         MaterialLayers& layers, const ToolMaterials& materials,
                                         const IMaterialRegistry* registry)
    : selection(selection), settings(settings), scene(scene), layers(layers), materials(materials), registry(registry) {
    connections += settings.OnChanged(&UserSettingsData::theme, [this] {
        for (const Handle<SceneObject>& part : std::vector(dimmed.begin(), dimmed.end()))
            if (part)
                Show(*part);
    });
    connections += settings.OnChanged(&UserSettingsData::modelWideHighlight, [this] {
        std::vector<SceneObject*> parts;
        for (const Handle<SceneObject>& part : this->selection.Selected())
            if (part)
                parts.push_back(part.Get());
        HighlightAll(parts);
    });
}

MaterialHighlighter::~MaterialHighlighter() {
    ClearHighlight();
}

void MaterialHighlighter::Highlight(SceneObject* part) {
    if (!part)
        return;
    if (DimStyle()) {
        ClearHighlight();
        SceneObject* const kept[] = {part};
        DimAllBut(kept);
    } else {
        Overlay(*part);
    }
}

bool MaterialHighlighter::Unhighlight(SceneObject* part) {
    if (!part)
        return false;
    const Handle<SceneObject> handle(part);
    dimmed.erase(handle);
    const bool wasOverlaid = overlaid.erase(handle) > 0;
    Show(*part);
    return wasOverlaid;
}

bool MaterialHighlighter::IsHighlighted(const SceneObject* part) const {
    if (!part)
        return false;
    const Handle<SceneObject> handle(const_cast<SceneObject*>(part));
    return overlaid.contains(handle) || (!dimmed.empty() && !dimmed.contains(handle));
}

void MaterialHighlighter::HighlightAll(std::span<SceneObject* const> parts) {
    ClearHighlight();
    if (parts.empty())
        return;
    if (DimStyle()) {
        DimAllBut(parts);
    } else {
        for (SceneObject* part : parts)
            if (part)
                Overlay(*part);
    }
}

void MaterialHighlighter::ClearHighlight() {
    std::set<Handle<SceneObject>> changed = std::exchange(dimmed, {});
    changed.merge(std::exchange(overlaid, {}));
    for (const Handle<SceneObject>& part : changed)
        if (part)
            Show(*part);
}

void MaterialHighlighter::DimAllExcept(std::span<SceneObject* const> parts) {
    ClearHighlight();
    if (!parts.empty())
        DimAllBut(parts);
}

std::vector<SceneObject*> MaterialHighlighter::ActiveTopLevelParts() const {
    std::vector<SceneObject*> parts = scene.ChildObjects();
    std::erase_if(parts, [](const SceneObject* part) { return !part->IsActiveInHierarchy(); });
    return parts;
}

void MaterialHighlighter::DimAllBut(std::span<SceneObject* const> parts) {
    for (SceneObject* part : ActiveTopLevelParts())
        if (std::ranges::find(parts, part) == parts.end())
            Dim(*part);
}

void MaterialHighlighter::Dim(SceneObject& part) {
    if (XRayTool::IsXRayed(part) || !part.GetComponent<MeshRenderer>())
        return;
    if (dimmed.insert(Handle(part)).second)
        Show(part);
}

void MaterialHighlighter::Overlay(SceneObject& part) {
    if (!part.GetComponent<MeshRenderer>())
        return;
    if (overlaid.insert(Handle(part)).second)
        Show(part);
}

void MaterialHighlighter::Show(SceneObject& part) {
    MeshRenderer* renderer = part.GetComponent<MeshRenderer>();
    if (!renderer)
        return;
    const Handle<SceneObject> handle(part);
    const bool isDimmed = dimmed.contains(handle);
    const bool isOverlaid = overlaid.contains(handle);
    if (!isDimmed && !isOverlaid) {
        layers.Remove(*renderer, MaterialLayer::Highlight);
        return;
    }
    layers.Set(*renderer, MaterialLayer::Highlight,
               [this, name = part.Name(), isDimmed, isOverlaid, overlay = materials.overlay](const Materials& below) {
                   Materials result = isDimmed ? DimArray(name, below) : below;
                   if (isOverlaid && std::ranges::find(result, overlay) == result.end())
                       result.push_back(overlay);
                   return result;
               });
}

Materials MaterialHighlighter::DimArray(const std::string& name, const Materials& below) const {
    const Theme theme = NormalizeModeSetting(settings.Values().theme);
    std::shared_ptr<Material> dim = registry ? registry->GetMaterial(name, theme) : nullptr;
    if (!dim)
        dim = materials.DimFor(theme);
    Materials result = below;
    if (!result.empty() && result.front()) {
        const std::shared_ptr<Material> tint = registry ? registry->GetFlaggedMaterial(name, theme) : nullptr;
        result.front() = CopyMaterial(*result.front(), tint ? tint->GetColor() : kWhite);
    }
    result.push_back(dim);
    return result;
}

} // namespace soma

// Highlights the selection by dimming the rest of the model or by laying an overlay over it.
#pragma once

#include "content/model/model_scene.h"
#include "model/selection_set.h"
#include "model/tools/material_layers.h"
#include "model/tools/material_registry.h"
#include "model/tools/part_highlighter.h"
#include "model/tools/tool_materials.h"

#include <set>

namespace soma {

// The user's dim-others setting chooses the style; the theme chooses the dim. Only the renderer on a part's own object
// changes, through the highlight layer, so whatever the other tools do meanwhile, clearing gives every part its own
// materials back. Parts under x-ray are never dimmed. Main thread only.
class MaterialHighlighter final : public IPartHighlighter {
public:
    MaterialHighlighter(ISelectionSet& selection, IUserSettings& settings, IModelScene& scene, MaterialLayers& layers,
                        const ToolMaterials& materials, const IMaterialRegistry* registry);
    ~MaterialHighlighter() override;

    void Highlight(SceneObject* part) override;
    bool Unhighlight(SceneObject* part) override;
    // It carries the overlay, or the parts around it are dimmed.
    bool IsHighlighted(const SceneObject* part) const override;
    void HighlightAll(std::span<SceneObject* const> parts) override;
    void ClearHighlight() override;
    void DimAllExcept(std::span<SceneObject* const> parts) override;

private:
    bool DimStyle() const { return settings.Values().modelWideHighlight; }
    std::vector<SceneObject*> ActiveTopLevelParts() const;
    void DimAllBut(std::span<SceneObject* const> parts);
    void Dim(SceneObject& part);
    void Overlay(SceneObject& part);
    // Lays the part's highlight layer over it as its memberships say, or takes the layer off.
    void Show(SceneObject& part);
    Materials DimArray(const std::string& name, const Materials& below) const;

    ISelectionSet& selection;
    IUserSettings& settings;
    IModelScene& scene;
    MaterialLayers& layers;
    const ToolMaterials& materials;
    const IMaterialRegistry* registry;
    std::set<Handle<SceneObject>> dimmed;
    std::set<Handle<SceneObject>> overlaid;
    Connections connections;
};

} // namespace soma

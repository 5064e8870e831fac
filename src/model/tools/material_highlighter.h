// Highlights the selection by dimming the rest of the model or by laying an overlay over it.
#pragma once

#include "content/model/model_scene.h"
#include "model/selection_set.h"
#include "model/tools/material_layers.h"
#include "model/tools/material_registry.h"
#include "model/tools/part_highlighter.h"
#include "model/tools/tool_materials.h"

namespace soma {

// The user's dim-others setting chooses the style; the theme chooses the dim. Only the renderer on a part's own object
// changes, through the highlight layer, so whatever the other tools do meanwhile, clearing gives every part its own
// materials back. Parts under x-ray are never dimmed. Main thread only.
//
// Each call says what the model should show and answers at once; the renderers follow once a frame, before the
// picture is drawn, and only those of the parts whose dimming or overlay changed since. A selection that moves from
// one part to another, cleared and highlighted again within the frame, touches two parts, not the whole body. Without
// a main loop the renderers follow at each call.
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

    // Lays over the renderers what has been asked since they last followed. The frame calls it.
    void ApplyChanges();

private:
    // Parts in the order of their handles, which stays put when a part is destroyed.
    using PartSet = std::vector<Handle<SceneObject>>;

    bool DimStyle() const { return settings.Values().modelWideHighlight; }
    // Every active top-level part but those, that has a renderer and is not under x-ray.
    PartSet AllBut(std::span<SceneObject* const> parts) const;
    void Overlay(SceneObject& part);
    void Changed();
    // Lays the part's highlight layer over it as the asked-for sets say, or takes the layer off.
    void Show(SceneObject& part);
    Materials DimArray(const std::string& name, const Materials& below) const;

    ISelectionSet& selection;
    IUserSettings& settings;
    IModelScene& scene;
    MaterialLayers& layers;
    const ToolMaterials& materials;
    const IMaterialRegistry* registry;
    // What is asked for, and what the renderers show.
    PartSet dimmed;
    PartSet overlaid;
    PartSet shownDimmed;
    PartSet shownOverlaid;
    bool pending = false;
    // The dim or the style changed: every part of the four sets is laid again.
    bool restyle = false;
    Connection frame;
    Connections connections;
};

} // namespace soma

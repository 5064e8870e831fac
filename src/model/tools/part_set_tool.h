// The isolate and x-ray tools: what they do to the top-level parts outside a kept set, and how they put it back.
#pragma once

#include "engine/render/renderers.h"
#include "services/settings/user_settings.h"

#include <span>

namespace soma {

// Acts on the direct children of the root. Apply reverts a previous application first; Revert restores exactly what
// the tool changed. Main thread only.
class IPartSetTool {
public:
    virtual ~IPartSetTool() = default;

    virtual DisplayMode Mode() const = 0;
    virtual void Apply(SceneObject& root, std::span<SceneObject* const> keep) = 0;
    virtual void Revert() = 0;
};

} // namespace soma

namespace soma {

class MaterialLayers;
struct ToolMaterials;
class Collider;

// Deactivates every top-level part outside the kept set, and gives each its own active flag back.
class IsolateTool final : public IPartSetTool {
public:
    DisplayMode Mode() const override { return DisplayMode::Isolate; }
    void Apply(SceneObject& root, std::span<SceneObject* const> keep) override;
    void Revert() override;

private:
    std::map<Handle<SceneObject>, bool> savedStates;
};

// Marks a part that the x-ray tool draws; enabled while it does. The highlighter leaves such parts alone.
class XRayMarker final : public Component {
public:
    // How many are enabled on active objects of the scene: with none, no part needs looking at.
    struct Count {
        int enabled = 0;
    };

private:
    void OnEnable() override { ++GetScene().Shared<Count>().enabled; }
    void OnDisable() override { --GetScene().Shared<Count>().enabled; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<XRayMarker>(*this); }
};

// Draws every active top-level part outside the kept set with one transparent material, and makes it unpickable.
class XRayTool final : public IPartSetTool {
public:
    XRayTool(MaterialLayers& layers, const ToolMaterials& materials);

    DisplayMode Mode() const override { return DisplayMode::XRay; }
    void Apply(SceneObject& root, std::span<SceneObject* const> keep) override;
    void Revert() override;

    float Opacity() const { return opacity; }
    // Made from the template on first use and kept; only its alpha is set again.
    const std::shared_ptr<Material>& XRayMaterial();

    static bool IsXRayed(const SceneObject& part);
    // Some active part of the scene is drawn through, which IsXRayed tells of each; answered without a look at them.
    static bool AnyXRayed(Scene& scene) { return scene.Shared<XRayMarker::Count>().enabled > 0; }

private:
    MaterialLayers& layers;
    std::shared_ptr<const Material> materialTemplate;
    float opacity;
    std::shared_ptr<Material> xRayMaterial;
    std::vector<Handle<MeshRenderer>> renderers;
    std::map<Handle<Collider>, bool> savedColliders;
    std::vector<Handle<SceneObject>> xRayed;
};

} // namespace soma

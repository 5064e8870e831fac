// From a content request to parts of the body model in the scene.
#pragma once

#include "content/model/model_scene.h"
#include "engine/render/compositor.h"
#include "services/records/current_model_key.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

// Expands a model key such as "bone_cartilage_arm(r)+vein_leg" into the specifications of its packages, such as
// "bone_arm:right". A specification is a package label, with the side it asks for after ':'.
class IModelKeyExpander {
public:
    virtual ~IModelKeyExpander() = default;

    virtual std::vector<std::string> ExpandSpec(std::string_view specification) const = 0;
};

class ModelKeyExpander final : public IModelKeyExpander {
public:
    std::vector<std::string> ExpandSpec(std::string_view specification) const override;

    // The side that the specification's suffix asks for: "right" or "left".
    static std::optional<std::string_view> SideOf(std::string_view specification);
};

// What the pruner keeps selected across a change of model.
class IPartSelection {
public:
    virtual ~IPartSelection() = default;

    virtual std::vector<SceneObject*> Selected() const = 0;
    virtual void ClearSelection() = 0;
    virtual void SelectAll(std::span<SceneObject* const> parts) = 0;
};

class IModelAssembler {
public:
    virtual ~IModelAssembler() = default;

    // Copies the prefabs into the model, and shows again what is there already; every part returned carries its
    // PartInfo. A part that is in the model already wins over a copy of the same name.
    virtual Task<std::vector<SceneObject*>> InstantiateAsync(std::vector<LoadedItem> items,
                                                             CancellationToken token) = 0;
};

class ModelAssembler final : public Object, public IModelAssembler {
public:
    // Makes the model root and gives it to the model scene. With the compositor, the graphics driver is readied at
    // once for stretching a moving picture and for the first picture of a model.
    ModelAssembler(const IStructureCatalog& catalogue, IModelScene& scene, Scene& world, Compositor* compositor);

    Task<std::vector<SceneObject*>> InstantiateAsync(std::vector<LoadedItem> items, CancellationToken token) override;
    // A left part without a record of its own takes that of the right one.
    void AttachPartInfo(SceneObject& part) const;

private:
    const IStructureCatalog& catalogue;
    IModelScene& scene;
    Handle<SceneObject> root;
    // The holders of copies that wait a frame to join the model.
    std::vector<Handle<SceneObject>> arriving;
};

class IModelKeySetter {
public:
    virtual ~IModelKeySetter() = default;

    virtual void SetModelKey(std::string key) = 0;
};

class ModelKeySetter final : public IModelKeySetter {
public:
    explicit ModelKeySetter(ICurrentModelKey& currentKey) : currentKey(currentKey) {}

    // The short key is the key's last token, such as "arm(r)".
    void SetModelKey(std::string key) override;

private:
    ICurrentModelKey& currentKey;
};

class IModelPruner {
public:
    virtual ~IModelPruner() = default;

    // Removes every part of the model but these, and selects again those of them that were selected.
    virtual void Prune(std::span<SceneObject* const> kept) = 0;
};

class ModelPruner final : public IModelPruner {
public:
    ModelPruner(IModelScene& scene, IPartSelection* selection) : scene(scene), selection(selection) {}

    void Prune(std::span<SceneObject* const> kept) override;

private:
    IModelScene& scene;
    IPartSelection* selection;
};

} // namespace soma

// Small services over the direct children of the model root, which they find by its name.
#pragma once

#include "engine/scene/scene.h"

#include <span>

namespace soma {

class IPartHighlighter;
struct StructureRecord;

class INamedRootLookup {
public:
    virtual ~INamedRootLookup() = default;

    // The bones among the root's direct children, in child order; empty without a root.
    virtual std::vector<SceneObject*> GetParts() const = 0;
};

class NamedRootLookup final : public INamedRootLookup {
public:
    explicit NamedRootLookup(const Scene& scene) : scene(scene) {}

    std::vector<SceneObject*> GetParts() const override;

private:
    const Scene& scene;
};

// Shows some of the root's children without recording anything for undo.
class RootGroupToggles {
public:
    RootGroupToggles(const Scene& scene, IPartHighlighter& highlighter) : scene(scene), highlighter(highlighter) {}

    // Shows exactly these children, hidden ones too, and clears the highlight.
    void ShowOnly(std::span<SceneObject* const> parts);
    void ShowAll();

private:
    const Scene& scene;
    IPartHighlighter& highlighter;
};

namespace part_info {

// Every active part of the scene that has structure information.
std::vector<SceneObject*> AllActiveParts(const Scene& scene);
// Null for a missing or destroyed object, or one without a record.
const StructureRecord* RecordOf(const SceneObject* object);

} // namespace part_info

} // namespace soma

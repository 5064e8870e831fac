// The parts of the loaded model and their structure records, as the quizzes read them.
#pragma once

#include "content/model/part_info.h"
#include "engine/scene/scene.h"

namespace soma {

// Main thread only.
class IPartInfoProvider {
public:
    virtual ~IPartInfoProvider() = default;

    // Null for a missing object, one without PartInfo, or one whose structure the catalogue does not know.
    virtual const StructureRecord* GetInfo(const SceneObject* part) const = 0;
    // A new list of the objects of every active PartInfo in the scene, in no promised order.
    virtual std::vector<SceneObject*> AllParts() const = 0;
    // Every object of the scene that is active in the hierarchy.
    virtual std::vector<SceneObject*> SceneObjects() const = 0;
};

class ScenePartInfo final : public IPartInfoProvider {
public:
    explicit ScenePartInfo(Scene& scene) : scene(scene) {}

    const StructureRecord* GetInfo(const SceneObject* part) const override;
    std::vector<SceneObject*> AllParts() const override;
    std::vector<SceneObject*> SceneObjects() const override;

private:
    Scene& scene;
};

} // namespace soma

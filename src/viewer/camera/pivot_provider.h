// Which object the camera orbits about: an explicit override, else the first source that has one, else the origin.
#pragma once

#include "engine/scene/scene.h"
#include "model/pivot_source.h"

namespace soma {

class IPivotProvider {
public:
    virtual ~IPivotProvider() = default;

    // Never null. A source may move its object, so the answer stays current.
    virtual SceneObject& GetPivot() = 0;
    // Null clears it. A destroyed override counts as none.
    virtual void SetPivotOverride(SceneObject* pivot) = 0;
    virtual void ClearPivotOverride() = 0;
};

// Asks the sources afresh on every call, in the order they are bound. Main thread only.
class PivotProvider final : public IPivotProvider {
public:
    static constexpr std::string_view kFallbackName = "Orbit pivot fallback";

    PivotProvider(Scene& scene, std::vector<IPivotSource*> sources) : scene(scene), sources(std::move(sources)) {}

    SceneObject& GetPivot() override;
    void SetPivotOverride(SceneObject* pivot) override { pivotOverride = pivot; }
    void ClearPivotOverride() override { pivotOverride = nullptr; }

    // The last pivot handed out.
    SceneObject* CurrentPivot() const { return current.Get(); }

private:
    Scene& scene;
    std::vector<IPivotSource*> sources;
    Handle<SceneObject> pivotOverride;
    Handle<SceneObject> current;
    Handle<SceneObject> fallback;
};

} // namespace soma

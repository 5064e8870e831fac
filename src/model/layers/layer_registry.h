// The pivot objects of each region of the body, about which the orbit camera may turn.
#pragma once

#include "engine/scene/scene.h"
#include "model/pivot_source.h"

#include <span>

namespace soma {

class ILayerRegistry {
public:
    virtual ~ILayerRegistry() = default;

    // The group of a region key or an object name, such as "arm(r)" or "Arm_L"; empty when none is known.
    virtual std::vector<SceneObject*> Lookup(std::string_view name) const = 0;
};

} // namespace soma

namespace soma {

class ICurrentModelKey;
class ILogService;
class Resources;

// The pivots as authored: one group for each region without sides, and a first (right) and a second (left) half of
// each sided region. An empty second half is made of the scene's counterparts of the first, by name.
struct PivotGroups {
    std::vector<SceneObject*> head;
    std::vector<SceneObject*> trunk;
    std::vector<SceneObject*> armFirst;
    std::vector<SceneObject*> armSecond;
    std::vector<SceneObject*> legFirst;
    std::vector<SceneObject*> legSecond;
};

inline constexpr std::string_view kPivotGroupsPath = "model/pivot_groups.json";

// Groups by region key: "head", "arm" (both halves), "arm(r)", and "body" for all of them. Main thread only.
class LayerRegistry final : public ILayerRegistry {
public:
    // Places the pivots of kPivotGroupsPath under an object of its own; without them every group is empty.
    LayerRegistry(Scene& scene, ILogService& log, const Resources& resources);
    // Destroys what it made.
    ~LayerRegistry() override;

    // Forms the groups again from these. The mirror plane of the proxies runs through the centre, or through the
    // registry's own object.
    void Build(const PivotGroups& authored, SceneObject* centre = nullptr);

    std::vector<SceneObject*> Lookup(std::string_view name) const override;
    // Hidden objects at the mirror images of the group's members, across the plane x = the centre's x.
    std::vector<SceneObject*> CreateMirrorProxies(std::span<SceneObject* const> group, std::string_view name);

    // The name of the other side's counterpart, for a name of the first side; empty otherwise.
    static std::string MirrorName(std::string_view name);
    static std::string NormalizeGroupKey(std::string_view text);

private:
    using Group = std::vector<Handle<SceneObject>>;

    Group Mirror(std::span<SceneObject* const> firstHalf) const;

    Scene& scene;
    Handle<SceneObject> self;
    Handle<SceneObject> mirrorCentre;
    std::map<std::string, Group, std::less<>> groups;
    std::vector<Handle<SceneObject>> mirrorHelpers;
};

// The last source of the orbit pivot: of the group of the shown model's region, the member nearest in angle to the
// centre of the view.
class LayerPivotSource final : public IPivotSource {
public:
    LayerPivotSource(const ILayerRegistry& registry, const Scene& scene, const ICurrentModelKey& modelKey)
        : registry(registry), scene(scene), modelKey(modelKey) {}

    bool IsAvailable() const override { return !Group().empty(); }
    SceneObject* GetPivot() override;
    std::vector<SceneObject*> Group() const;

private:
    const ILayerRegistry& registry;
    const Scene& scene;
    const ICurrentModelKey& modelKey;
};

} // namespace soma

// What rays can hit. A collider counts while it is enabled on an active object, at the place it has at that moment.
#pragma once

#include "engine/render/mesh.h"
#include "engine/scene/scene.h"

#include <mutex>

struct RTCSceneTy;

namespace soma {

class Collider : public Component {
public:
    Bounds WorldBounds() const { return LocalBounds().Transformed(Owner().LocalToWorld()); }

    // A cast can ask to pass through triggers.
    bool isTrigger = false;

protected:
    virtual Bounds LocalBounds() const = 0;
    // In the object's own space, where the direction need not be of unit length: how many times it the hit is away.
    virtual std::optional<float> Intersect(Vec3 origin, Vec3 direction) const = 0;

private:
    friend class Physics;

    void OnEnable() override { OnMoved(); }
    void OnDisable() override;
    void OnMoved() override;
};

// A mesh made ready for rays, which it keeps. Making it ready takes a while, so it waits for Build or for the first
// ray, whichever comes first; any thread may call Build, and a ray meanwhile waits for the build under way.
class CollisionShape {
public:
    explicit CollisionShape(std::shared_ptr<const Mesh> mesh);

    void Build() const;

private:
    friend class MeshCollider;

    RTCSceneTy* Triangles() const;

    Bounds bounds;
    std::shared_ptr<const Mesh> mesh;
    mutable std::once_flag built;
    mutable std::shared_ptr<RTCSceneTy> triangles;
};

// Like the picture, it has only the outside of its surface.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(std::shared_ptr<const CollisionShape> shape) : shape(std::move(shape)) {}

private:
    Bounds LocalBounds() const override { return shape->bounds; }
    std::optional<float> Intersect(Vec3 origin, Vec3 direction) const override;
    std::shared_ptr<Component> Clone() const override { return std::make_shared<MeshCollider>(*this); }

    std::shared_ptr<const CollisionShape> shape;
};

// A ray that starts inside does not hit it.
class SphereCollider final : public Collider {
public:
    SphereCollider(Vec3 center, float radius) : center(center), radius(radius) {}

private:
    Bounds LocalBounds() const override { return {center - radius, center + radius}; }
    std::optional<float> Intersect(Vec3 origin, Vec3 direction) const override;
    std::shared_ptr<Component> Clone() const override { return std::make_shared<SphereCollider>(*this); }

    Vec3 center;
    float radius;
};

// Surfaces gathered for rays that ask only how near the first of them lies: the light that reaches a point from around
// it. Each mesh counts at its coarsest level within `error` metres, in its own space, which is the rays' space too,
// with both faces of its triangles. It keeps the meshes. Building takes a while; once built, any thread may cast.
class Occluders {
public:
    Occluders(std::vector<std::shared_ptr<const Mesh>> meshes, float error);

    // How far along the ray, within `reach`, the first surface lies; `direction` need not be of unit length.
    std::optional<float> Nearest(Vec3 origin, Vec3 direction, float reach) const;

private:
    std::vector<std::shared_ptr<const Mesh>> meshes;
    std::shared_ptr<RTCSceneTy> triangles;
};

struct RayHit {
    Collider* collider;
    Vec3 point;
    float distance;
};

enum class Triggers { Hit, Ignore };

// Casts rays at the colliders of a scene.
class Physics {
public:
    explicit Physics(Scene& scene) : scene(scene) {}

    std::optional<RayHit> Raycast(const Ray& ray, Triggers triggers = Triggers::Hit) const;
    // The first hit on each collider, nearest first.
    std::vector<RayHit> RaycastAll(const Ray& ray, Triggers triggers = Triggers::Hit) const;

private:
    Scene& scene;
};

} // namespace soma

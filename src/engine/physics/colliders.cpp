#include "engine/physics/colliders.h"

#include <embree3/rtcore.h>

namespace soma {

namespace {

// Finer than a finger or a mouse can tell, at a fraction of the finest level's memory.
constexpr float kShapeError = 0.00025f;

struct PlacedCollider {
    Collider* collider;
    Bounds bounds;
};

// A scene's live colliders, by InstanceId.
using PlacedColliders = std::map<std::uint64_t, PlacedCollider>;

RTCDevice SharedDevice() {
    // Shapes are built on our own workers, so it needs no threads of its own.
    static const std::shared_ptr<RTCDeviceTy> device(rtcNewDevice("threads=1"), rtcReleaseDevice);
    if (!device)
        throw std::runtime_error("Ray casting does not work on this processor");
    return device.get();
}

// The normal that Embree reports points out of our triangles.
void RefuseInsides(const RTCFilterFunctionNArguments* arguments) {
    const auto& ray = *reinterpret_cast<const RTCRay*>(arguments->ray);
    const auto& hit = *reinterpret_cast<const RTCHit*>(arguments->hit);
    if (ray.dir_x * hit.Ng_x + ray.dir_y * hit.Ng_y + ray.dir_z * hit.Ng_z > 0)
        arguments->valid[0] = 0;
}

} // namespace

void Collider::OnDisable() {
    GetScene().Shared<PlacedColliders>().erase(InstanceId());
}

void Collider::OnMoved() {
    GetScene().Shared<PlacedColliders>()[InstanceId()] = {this, WorldBounds()};
}

namespace {

// The rays read the mesh's own vertices and triangles, which never change, so the scene keeps no copy of them.
void AttachMesh(RTCScene scene, const Mesh& mesh, float error, RTCFilterFunctionN filter) {
    const std::vector<Vertex>& vertices = mesh.Vertices();
    const std::vector<std::uint32_t>& indices = mesh.Levels()[mesh.LevelFor(error)].indices;
    const std::shared_ptr<RTCGeometryTy> geometry(rtcNewGeometry(SharedDevice(), RTC_GEOMETRY_TYPE_TRIANGLE),
                                                  rtcReleaseGeometry);
    // A vertex's position comes first, and the 16 bytes that Embree reads of the last one lie within it.
    static_assert(offsetof(Vertex, position) == 0 && sizeof(Vertex) >= 16);
    rtcSetSharedGeometryBuffer(geometry.get(), RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, vertices.data(), 0,
                               sizeof(Vertex), vertices.size());
    rtcSetSharedGeometryBuffer(geometry.get(), RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, indices.data(), 0,
                               3 * sizeof(std::uint32_t), indices.size() / 3);
    if (filter)
        rtcSetGeometryIntersectFilterFunction(geometry.get(), filter);
    rtcCommitGeometry(geometry.get());
    rtcAttachGeometry(scene, geometry.get());
}

std::shared_ptr<RTCSceneTy> NewScene() {
    return {rtcNewScene(SharedDevice()), rtcReleaseScene};
}

std::optional<float> FirstHit(RTCScene scene, Vec3 origin, Vec3 direction, float reach) {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit query{.ray = {.org_x = origin.x,
                            .org_y = origin.y,
                            .org_z = origin.z,
                            .dir_x = direction.x,
                            .dir_y = direction.y,
                            .dir_z = direction.z,
                            .tfar = reach,
                            .mask = ~0u},
                    .hit = {.geomID = RTC_INVALID_GEOMETRY_ID}};
    rtcIntersect1(scene, &context, &query);
    return query.hit.geomID != RTC_INVALID_GEOMETRY_ID ? std::optional(query.ray.tfar) : std::nullopt;
}

} // namespace

CollisionShape::CollisionShape(std::shared_ptr<const Mesh> shared)
    : bounds(shared->LocalBounds()), mesh(std::move(shared)) {}

void CollisionShape::Build() const {
    std::call_once(built, [this] {
        std::shared_ptr<RTCSceneTy> scene = NewScene();
        AttachMesh(scene.get(), *mesh, kShapeError, RefuseInsides);
        rtcSetSceneFlags(scene.get(), RTC_SCENE_FLAG_COMPACT | RTC_SCENE_FLAG_ROBUST);
        rtcCommitScene(scene.get());
        triangles = std::move(scene);
    });
}

RTCSceneTy* CollisionShape::Triangles() const {
    Build();
    return triangles.get();
}

std::optional<float> MeshCollider::Intersect(Vec3 origin, Vec3 direction) const {
    return FirstHit(shape->Triangles(), origin, direction, INFINITY);
}

Occluders::Occluders(std::vector<std::shared_ptr<const Mesh>> all, float error)
    : meshes(std::move(all)), triangles(NewScene()) {
    for (const auto& mesh : meshes)
        AttachMesh(triangles.get(), *mesh, error, nullptr);
    rtcSetSceneFlags(triangles.get(), RTC_SCENE_FLAG_ROBUST);
    rtcCommitScene(triangles.get());
}

std::optional<float> Occluders::Nearest(Vec3 origin, Vec3 direction, float reach) const {
    return FirstHit(triangles.get(), origin, direction, reach);
}

std::optional<float> SphereCollider::Intersect(Vec3 origin, Vec3 direction) const {
    const float closest = glm::dot(center - origin, direction) / SquaredLength(direction);
    const float spare = radius * radius - SquaredLength(origin + direction * closest - center);
    const float entry = spare >= 0 ? closest - std::sqrt(spare / SquaredLength(direction)) : -1;
    return entry >= 0 ? std::optional(entry) : std::nullopt;
}

std::optional<RayHit> Physics::Raycast(const Ray& ray, Triggers triggers) const {
    const std::vector<RayHit> hits = RaycastAll(ray, triggers);
    return hits.empty() ? std::nullopt : std::optional(hits.front());
}

std::vector<RayHit> Physics::RaycastAll(const Ray& ray, Triggers triggers) const {
    std::vector<RayHit> hits;
    for (const auto& entry : scene.Shared<PlacedColliders>()) {
        const auto& [collider, bounds] = entry.second;
        if (!bounds.Intersect(ray) || (collider->isTrigger && triggers == Triggers::Ignore))
            continue;
        const Mat4 toLocal = glm::inverse(collider->Owner().LocalToWorld());
        const Vec3 origin = toLocal * Vec4(ray.origin, 1);
        const Vec3 direction = toLocal * Vec4(ray.direction, 0);
        if (!IsFinite(origin) || !IsFinite(direction))
            continue;
        if (const auto distance = collider->Intersect(origin, direction))
            hits.push_back({collider, ray.PointAt(*distance), *distance});
    }
    std::ranges::stable_sort(hits, {}, &RayHit::distance);
    return hits;
}

} // namespace soma

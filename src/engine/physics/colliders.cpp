#include "engine/physics/colliders.h"

#include <embree3/rtcore.h>

namespace soma {

namespace {

// The level of a mesh that rays meet: finer than a finger or a mouse can tell, and quicker to search than the finest.
constexpr float kShapeError = 0.00025f;

struct PlacedCollider {
    Collider* collider;
    Bounds bounds;
};

// A scene's live colliders, by InstanceId.
using PlacedColliders = std::map<std::uint64_t, PlacedCollider>;

RTCDevice SharedDevice() {
    // Occluders are built on our own workers, so it needs no threads of its own.
    static const std::shared_ptr<RTCDeviceTy> device(rtcNewDevice("threads=1"), rtcReleaseDevice);
    if (!device)
        throw std::runtime_error("Ray casting does not work on this processor");
    return device.get();
}

} // namespace

void Collider::OnDisable() {
    GetScene().Shared<PlacedColliders>().erase(InstanceId());
}

void Collider::OnMoved() {
    GetScene().Shared<PlacedColliders>()[InstanceId()] = {this, WorldBounds()};
}

namespace {

// The rays read the mesh's own vertices, which never change, so the scene keeps no copy of them; it keeps its own of
// the triangles, since it reads only indices of 32 bits.
void AttachMesh(RTCScene scene, const Mesh& mesh, float error) {
    const std::vector<Vertex>& vertices = mesh.Vertices();
    const MeshIndices& indices = mesh.Levels()[mesh.LevelFor(error)].indices;
    const std::shared_ptr<RTCGeometryTy> geometry(rtcNewGeometry(SharedDevice(), RTC_GEOMETRY_TYPE_TRIANGLE),
                                                  rtcReleaseGeometry);
    // A vertex's position comes first, and the 16 bytes that Embree reads of the last one lie within it.
    static_assert(offsetof(Vertex, position) == 0 && sizeof(Vertex) >= 16);
    rtcSetSharedGeometryBuffer(geometry.get(), RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, vertices.data(), 0,
                               sizeof(Vertex), vertices.size());
    auto* corners = static_cast<std::uint32_t*>(rtcSetNewGeometryBuffer(
        geometry.get(), RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(std::uint32_t), indices.size() / 3));
    std::ranges::copy(indices, corners);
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

// Where a ray enters boxes, tested against each pair of faces in turn. A box is widened by a hair, so that a ray
// through a corner of a triangle on its face is not lost to rounding.
class BoxCrossing {
public:
    BoxCrossing(Vec3 origin, Vec3 direction) : origin(origin), direction(direction) {}

    std::optional<float> Entry(const Bounds& box) const {
        const Vec3 slack = kBoxSlack * (glm::abs(box.min) + glm::abs(box.max) + kBoxFloor);
        const Vec3 low = box.min - slack - origin;
        const Vec3 high = box.max + slack - origin;
        float entry = 0;
        float exit = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            if (direction[axis] == 0) {
                if (low[axis] > 0 || high[axis] < 0)
                    return std::nullopt;
                continue;
            }
            const float near = low[axis] / direction[axis];
            const float far = high[axis] / direction[axis];
            entry = std::max(entry, std::min(near, far));
            exit = std::min(exit, std::max(near, far));
        }
        return entry <= exit ? std::optional(entry) : std::nullopt;
    }

private:
    static constexpr float kBoxSlack = 1e-5f;
    static constexpr float kBoxFloor = 1e-3f;

    Vec3 origin;
    Vec3 direction;
};

// How many times the direction away from the origin the ray meets the triangle, if it meets it from outside: from the
// side its corners run clockwise, in a left-handed space. The test of the three edges is the same for a triangle and
// its neighbour across an edge, only of the opposite sign, so a ray through a shared edge or corner meets at least one
// of them.
std::optional<float> FrontHit(Vec3 a, Vec3 b, Vec3 c, Vec3 origin, Vec3 direction) {
    const Vec3 v0 = a - origin;
    const Vec3 v1 = b - origin;
    const Vec3 v2 = c - origin;
    const Vec3 e0 = v2 - v0;
    const Vec3 e1 = v0 - v1;
    const Vec3 e2 = v1 - v2;
    const float u = glm::dot(glm::cross(e0, v2 + v0), direction);
    const float v = glm::dot(glm::cross(e1, v0 + v1), direction);
    const float w = glm::dot(glm::cross(e2, v1 + v2), direction);
    const float slack = std::numeric_limits<float>::epsilon() * std::abs(u + v + w);
    if (!(std::min({u, v, w}) >= -slack || std::max({u, v, w}) <= slack))
        return std::nullopt;
    // The outward normal: a ray along it comes from inside.
    const Vec3 normal = glm::cross(e0, e1);
    const float facing = glm::dot(normal, direction);
    if (!(facing < 0))
        return std::nullopt;
    const float distance = glm::dot(v0, normal) / facing;
    return distance >= 0 ? std::optional(distance) : std::nullopt;
}

} // namespace

CollisionShape::CollisionShape(std::shared_ptr<const Mesh> shared)
    : bounds(shared->LocalBounds()), mesh(std::move(shared)), level(mesh->LevelFor(kShapeError)) {}

std::optional<float> CollisionShape::Intersect(Vec3 origin, Vec3 direction) const {
    const std::vector<Vertex>& vertices = mesh->Vertices();
    const IndexSpan indices = mesh->Levels()[level].indices;
    const std::span<const MeshCluster> clusters = mesh->Clusters(level);
    // The clusters whose boxes the ray meets, nearest entry first: once one is entered beyond the nearest hit so far,
    // none after it can hold a nearer one.
    std::vector<std::pair<float, std::uint32_t>> met;
    const BoxCrossing crossing(origin, direction);
    for (std::uint32_t cluster = 0; cluster < clusters.size(); ++cluster)
        if (const std::optional<float> entry = crossing.Entry(clusters[cluster].box))
            met.emplace_back(*entry, cluster);
    std::ranges::sort(met);
    std::optional<float> nearest;
    for (const auto& [entry, cluster] : met) {
        if (nearest && entry > *nearest)
            break;
        const MeshCluster& run = clusters[cluster];
        for (std::size_t corner = 3 * std::size_t{run.first}; corner < 3 * std::size_t{run.first + run.count};
             corner += 3) {
            const std::optional<float> hit =
                FrontHit(vertices[indices[corner]].position, vertices[indices[corner + 1]].position,
                         vertices[indices[corner + 2]].position, origin, direction);
            if (hit && (!nearest || *hit < *nearest))
                nearest = hit;
        }
    }
    return nearest;
}

std::optional<float> MeshCollider::Intersect(Vec3 origin, Vec3 direction) const {
    return shape->Intersect(origin, direction);
}

Occluders::Occluders(std::vector<std::shared_ptr<const Mesh>> all, float error)
    : meshes(std::move(all)), triangles(NewScene()) {
    for (const auto& mesh : meshes)
        AttachMesh(triangles.get(), *mesh, error);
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

namespace {

// A ray in an object's own space, where its direction need not be of unit length.
struct LocalRay {
    Vec3 origin;
    Vec3 direction;
};

// The ray in the object's own space, where it meets the collider; none where its placement cannot be inverted.
std::optional<LocalRay> InSpaceOf(const Collider& collider, const Ray& ray) {
    const Mat4 toLocal = glm::inverse(collider.Owner().LocalToWorld());
    const Vec3 origin = toLocal * Vec4(ray.origin, 1);
    const Vec3 direction = toLocal * Vec4(ray.direction, 0);
    if (!IsFinite(origin) || !IsFinite(direction))
        return std::nullopt;
    return LocalRay{origin, direction};
}

} // namespace

std::optional<RayHit> Physics::Raycast(const Ray& ray, Triggers triggers) const {
    // The colliders whose boxes the ray enters, nearest entry first, each with its place in the scene's order, which
    // decides between hits at the same distance as it does for RaycastAll.
    struct Candidate {
        float entry;
        std::size_t order;
        Collider* collider;
    };
    std::vector<Candidate> candidates;
    std::size_t order = 0;
    for (const auto& entry : scene.Shared<PlacedColliders>()) {
        const auto& [collider, bounds] = entry.second;
        ++order;
        if (collider->isTrigger && triggers == Triggers::Ignore)
            continue;
        if (const std::optional<float> entered = bounds.Intersect(ray))
            candidates.push_back({*entered, order, collider});
    }
    std::ranges::sort(candidates, {}, &Candidate::entry);
    // A hit lies within its collider's box, so no box entered beyond the nearest hit so far holds a nearer one; the
    // margin covers the rounding of a hit on a box's face.
    std::optional<RayHit> nearest;
    std::size_t nearestOrder = 0;
    for (const Candidate& candidate : candidates) {
        if (nearest && candidate.entry > nearest->distance + 1e-5f * (1 + std::abs(nearest->distance)))
            break;
        const std::optional<LocalRay> local = InSpaceOf(*candidate.collider, ray);
        const std::optional<float> distance =
            local ? candidate.collider->Intersect(local->origin, local->direction) : std::nullopt;
        if (distance && (!nearest || *distance < nearest->distance ||
                         (*distance == nearest->distance && candidate.order < nearestOrder))) {
            nearest = RayHit{candidate.collider, ray.PointAt(*distance), *distance};
            nearestOrder = candidate.order;
        }
    }
    return nearest;
}

std::vector<RayHit> Physics::RaycastAll(const Ray& ray, Triggers triggers) const {
    std::vector<RayHit> hits;
    for (const auto& entry : scene.Shared<PlacedColliders>()) {
        const auto& [collider, bounds] = entry.second;
        if (!bounds.Intersect(ray) || (collider->isTrigger && triggers == Triggers::Ignore))
            continue;
        const std::optional<LocalRay> local = InSpaceOf(*collider, ray);
        if (!local)
            continue;
        if (const auto distance = collider->Intersect(local->origin, local->direction))
            hits.push_back({collider, ray.PointAt(*distance), *distance});
    }
    std::ranges::stable_sort(hits, {}, &RayHit::distance);
    return hits;
}

} // namespace soma

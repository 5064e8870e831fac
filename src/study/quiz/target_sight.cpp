/*
 * Casts rays to find how much of a part shows from an eye point, and which other parts would have
 * to go for more of it to show. LookAt samples the part through AimPoints, casts one ray per
 * sample and maps each hit to a direct child of the root. PartsToClear then works on those stored
 * results alone, without casting again. ViewDirections stands apart from both and only lists
 * directions to look from.
 */
#include "study/quiz/target_sight.h"

#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"
#include "viewer/selection/selection_set.h"

#include <algorithm>

namespace soma {
namespace {

// How far under its surface a point is taken, so that its ray meets the surface rather than grazing it.
constexpr float kUnderSurface = 0.001f;

// The direct child of the root that holds the object; none for what lies elsewhere.
SceneObject* TopLevelPart(SceneObject& object, const SceneObject& root) {
    for (SceneObject* each = &object; each; each = each->Parent())
        if (each->Parent() == &root)
            return each;
    return nullptr;
}

bool Contains(std::span<SceneObject* const> parts, const SceneObject* part) {
    return std::ranges::find(parts, part) != parts.end();
}

// The centre of the part's drawn surface, then points spread over it.
std::vector<Vec3> AimPoints(SceneObject& part) {
    std::vector<const MeshRenderer*> renderers;
    for (const MeshRenderer* renderer : part.GetComponentsInChildren<MeshRenderer>())
        if (renderer->IsEnabled() && !IsUnderGroupTag(renderer->Owner()))
            renderers.push_back(renderer);
    std::size_t vertexCount = 0;
    for (const MeshRenderer* renderer : renderers)
        vertexCount += renderer->GetMesh().Vertices().size();
    // With no vertices there is nothing to aim at: LookAt casts no ray, `reached` stays 0 and
    // SeenShare gives 1.
    if (vertexCount == 0)
        return {};

    // Whole-number division makes the sample count approximate: 480 vertices give a stride of 10
    // and 48 samples, 95 give a stride of 1 and 95 samples. Below 48 vertices the quotient is 0,
    // and the lower limit of 1 keeps the modulo below defined.
    const std::size_t stride = std::max<std::size_t>(1, vertexCount / TargetSight::kPoints);
    std::vector<Vec3> points;
    std::optional<Bounds> bounds;
    std::size_t index = 0;
    for (const MeshRenderer* renderer : renderers) {
        const Mat4& toWorld = renderer->Owner().LocalToWorld();
        const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(toWorld)));
        for (const Vertex& vertex : renderer->GetMesh().Vertices()) {
            const Vec3 position(toWorld * glm::vec4(vertex.position, 1));
            if (bounds)
                bounds->Encapsulate(position);
            else
                bounds = Bounds{position, position};
            if (index++ % stride == 0)
                points.push_back(position - Normalized(normalToWorld * vertex.Normal()) * kUnderSurface);
        }
    }
    points.insert(points.begin(), bounds->Center());
    return points;
}

} // namespace

// A greedy choice. Say 10 points are reached, 4 are seen, `share` is 0.8 and the covers are A, A,
// A, AB, AB and B. A stands in 5 covers and B in 3, so A goes first and 7 points are seen; that is
// short of 8, so B follows.
std::vector<SceneObject*> TargetSight::PartsToClear(float share) const {
    std::vector<SceneObject*> cleared;
    const auto isClear = [&](const std::vector<SceneObject*>& cover) {
        return std::ranges::all_of(cover, [&](const SceneObject* part) { return Contains(cleared, part); });
    };
    int seenNow = seen;
    while (reached > 0 && static_cast<float>(seenNow) < share * static_cast<float>(reached)) {
        // How many of the hidden points each part stands in front of, in the order they were met.
        std::vector<std::pair<SceneObject*, int>> counts;
        for (const std::vector<SceneObject*>& cover : covers) {
            if (isClear(cover))
                continue;
            for (SceneObject* part : cover) {
                if (Contains(cleared, part))
                    continue;
                auto found = std::ranges::find(counts, part, &std::pair<SceneObject*, int>::first);
                if (found == counts.end())
                    counts.emplace_back(part, 1);
                else
                    ++found->second;
            }
        }
        if (counts.empty())
            break;
        cleared.push_back(std::ranges::max(counts, {}, &std::pair<SceneObject*, int>::second).first);
        // Counted afresh from `seen`, since a point shows only once its whole cover is cleared.
        seenNow = seen + static_cast<int>(std::ranges::count_if(covers, isClear));
    }
    return cleared;
}

std::vector<Vec3> ViewDirections(Vec3 current) {
    current = Normalized(current);
    Vec3 level(current.x, 0, current.z);
    // Straight above or below: the level way is the one the model faces.
    level = glm::length(level) > 1e-3f ? Normalized(level) : kForward;
    std::vector<Vec3> directions{current};
    // The turns start from the level direction, so these three stay level even when `current` is
    // tilted.
    for (const float degrees : {90.0f, 180.0f, 270.0f})
        directions.push_back(glm::angleAxis(glm::radians(degrees), kUp) * level);
    constexpr float kSteep = glm::radians(60.0f);
    for (const float sign : {1.0f, -1.0f})
        directions.push_back(Normalized(level * std::cos(kSteep) + kUp * (sign * std::sin(kSteep))));
    return directions;
}

// `part` must be a direct child of `root`, or no hit can match it and `reached` stays 0. Stopping
// at the first hit on the part relies on hits coming nearest first. Afterwards `reached` equals
// `seen` plus the number of covers.
TargetSight LookAt(const Physics& physics, SceneObject& part, const SceneObject& root, Vec3 eye) {
    TargetSight sight;
    for (const Vec3 point : AimPoints(part)) {
        const Vec3 towards = point - eye;
        if (glm::length(towards) <= 1e-6f)
            continue;
        std::vector<SceneObject*> cover;
        bool reached = false;
        for (const RayHit& hit : physics.RaycastAll({eye, Normalized(towards)}, Triggers::Ignore)) {
            SceneObject* hitPart = TopLevelPart(hit.collider->Owner(), root);
            if (hitPart == &part) {
                reached = true;
                break;
            }
            if (hitPart && !Contains(cover, hitPart))
                cover.push_back(hitPart);
        }
        if (!reached)
            continue;
        ++sight.reached;
        if (cover.empty())
            ++sight.seen;
        else
            sight.covers.push_back(std::move(cover));
    }
    return sight;
}

} // namespace soma

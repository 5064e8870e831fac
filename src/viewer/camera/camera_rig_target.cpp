// The orbit target: the surface under the centre of the free area, so that the next orbit turns about what is seen.
#include "engine/render/renderers.h"
#include "viewer/camera/camera_rig.h"

namespace soma {

namespace {

constexpr float kDiagonal = 0.70710677f;
// Unit vectors, the diagonals included, so the samples of a ring all lie at its radius.
constexpr std::array<Vec2, 8> kRingDirections{{
    {1, 0},
    {-1, 0},
    {0, 1},
    {0, -1},
    {kDiagonal, kDiagonal},
    {-kDiagonal, kDiagonal},
    {kDiagonal, -kDiagonal},
    {-kDiagonal, -kDiagonal},
}};

} // namespace

// Handles to destroyed parts do not count, so a list holding nothing else is no selection here.
bool CameraRig::UseSelectionPivot() const {
    return settings.Values().orbitSelection &&
           std::ranges::any_of(selection.Selected(), [](const Handle<SceneObject>& part) { return bool(part); });
}

// The search runs at the first read after the target falls due, so several changes in between cost
// one search.
const Vec3& CameraRig::OrbitTarget() const {
    if (targetDue)
        UpdateTarget();
    return target;
}

// Clearing the flag keeps a pending search from replacing the point given here.
void CameraRig::SetTarget(Vec3 point) {
    target = point;
    targetDue = false;
}

// The flag is cleared whatever the outcome. When nothing below finds a point, the previous target
// stays in use.
void CameraRig::UpdateTarget() const {
    targetDue = false;
    const bool orbitSelection = settings.Values().orbitSelection;
    // Here the provider's object decides, and no ray is cast.
    if (orbitSelection && pivots) {
        target = pivots->GetPivot().Position();
        return;
    }
    if (const std::optional<Vec3> hit = CentreHit()) {
        target = *hit;
        if (UseSelectionPivot()) {
            selectionPivotPoint = *hit;
            hasSelectionPivotPoint = true;
        }
        return;
    }
    // With nothing under the centre, the last remembered hit comes first, then the middle of the
    // selection's boxes.
    if (UseSelectionPivot() && hasSelectionPivotPoint)
        target = selectionPivotPoint;
    else if (const std::optional<Vec3> centre = orbitSelection ? SelectionBoundsCentre() : std::nullopt)
        target = *centre;
}

std::optional<Vec3> CameraRig::CentreHit() const {
    if (!camera)
        return std::nullopt;
    const Vec2 centre = FramingCentrePixels();
    if (const std::optional<RayHit> hit = RaycastScreenPoint(centre))
        return hit->point;
    return pickRingRadius > 1e-4f ? RingSearch(centre) : std::nullopt;
}

std::optional<RayHit> CameraRig::RaycastScreenPoint(Vec2 point) const {
    const Rect pixels = ViewportPixelRect();
    if (!camera || pixels.width <= 1e-4f || pixels.height <= 1e-4f)
        return std::nullopt;
    // The last pixel inside lies one before the far edge. The outer maximum keeps the upper limit
    // from dropping below the lower one, which clamp requires, in a viewport less than a pixel
    // wide.
    const Vec2 high = glm::max(pixels.Min(), pixels.Max() - 1.0f);
    const Ray ray = camera->ScreenPointToRay(glm::clamp(point, pixels.Min(), high));
    if (!UseSelectionPivot())
        return physics.Raycast(ray, Triggers::Ignore);
    // A structure in front of the selected one does not catch the pivot.
    for (const RayHit& hit : physics.RaycastAll(ray, Triggers::Ignore))
        if (IsInSelection(hit.collider->Owner()))
            return hit;
    return std::nullopt;
}

// Catches surfaces near the centre when the central ray passes through a gap.
std::optional<Vec3> CameraRig::RingSearch(Vec2 centre) const {
    if (pickRingCount <= 0)
        return std::nullopt;
    // The screen offset dominates the score: any hit on an inner ring beats every hit on an outer one.
    float best = std::numeric_limits<float>::max();
    std::optional<Vec3> found;
    for (int ring = 1; ring <= pickRingCount; ++ring) {
        // A radius of 30 with 3 rings samples at 10, 20 and 30 pixels.
        const float radius = static_cast<float>(ring) / static_cast<float>(pickRingCount) * pickRingRadius;
        for (const Vec2 direction : kRingDirections) {
            const Vec2 sample = centre + direction * radius;
            if (const std::optional<RayHit> hit = RaycastScreenPoint(sample)) {
                // Squared pixels plus a ten-thousandth of the hit distance, so of two equal
                // offsets the nearer surface wins.
                const float score = SquaredLength(sample - centre) + hit->distance * 1e-4f;
                if (score < best) {
                    best = score;
                    found = hit->point;
                }
            }
        }
    }
    return found;
}

// The handle is tested first, because a destroyed part must not be dereferenced.
bool CameraRig::IsInSelection(const SceneObject& object) const {
    return std::ranges::any_of(selection.Selected(),
                               [&](const Handle<SceneObject>& part) { return part && object.IsWithin(*part); });
}

// The middle of one box around all the live parts, not the average of their centres; nothing when
// no renderer is left to measure.
std::optional<Vec3> CameraRig::SelectionBoundsCentre() const {
    std::optional<Bounds> total;
    for (const Handle<SceneObject>& part : selection.Selected())
        if (part)
            for (const Renderer* renderer : part->GetComponentsInChildren<Renderer>())
                if (!IsUnderGroupTag(renderer->Owner()))
                    Encapsulate(total, renderer->WorldBounds());
    return total ? std::optional(total->Center()) : std::nullopt;
}

} // namespace soma

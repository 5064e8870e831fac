// Whether a quiz's target can be seen from the camera, and which parts of the model stand in front of it.
#pragma once

#include "engine/scene/scene_object.h"

#include <vector>

namespace soma {

class Physics;

// What rays from an eye to points spread over a part's surface meet on their way.
struct TargetSight {
    // How many points of the part are aimed at.
    static constexpr int kPoints = 48;

    // The points whose ray reaches the part at all, and those of them where the part is the first thing it meets.
    int reached = 0;
    int seen = 0;
    // For each point reached but not seen, the top-level parts in front of it, nearest first.
    std::vector<std::vector<SceneObject*>> covers;

    // A part that no ray reaches (one whose surface cannot be hit yet, say) has nothing in front of it.
    float SeenShare() const { return reached > 0 ? static_cast<float>(seen) / static_cast<float>(reached) : 1.0f; }
    // Parts to take out of the way so that at least `share` of the points are seen: none when they are already,
    // else the one that covers most of the hidden points first, and so on. Each part once.
    std::vector<SceneObject*> PartsToClear(float share) const;
};

// The ways to look at a part from, as unit vectors from it towards the eye: `current` first, then turned about the
// upright axis by a quarter, a half and three quarters, then from above and from below at 60 degrees. Main thread
// only.
std::vector<Vec3> ViewDirections(Vec3 current);

// Casts rays from the eye at the part's centre and at points of its surface, taken just under it, against every
// collider of the scene but triggers. Only the top-level parts under `root` can cover it; what lies below a
// group-tagged object (a pin) is not aimed at. Main thread only.
TargetSight LookAt(const Physics& physics, SceneObject& part, const SceneObject& root, Vec3 eye);

} // namespace soma

// The order of a structure quiz: a random walk that always moves to one of the nearest parts left.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/random.h"
#include "engine/scene/scene_object.h"

#include <functional>
#include <span>

namespace soma {

// The centre of the part's shown renderers, pins left out; the part's own position without any; zero for none.
Vec3 StructurePosition(SceneObject* part);

// The live parts, each once: the first drawn from all, each next from the `nearestCount` parts nearest to the last
// (at least one). The positions are asked for again at every step.
std::vector<SceneObject*> QuizTargetSequence(std::span<SceneObject* const> parts,
                                             const std::function<Vec3(SceneObject*)>& positionOf, int nearestCount,
                                             Random& random);

} // namespace soma

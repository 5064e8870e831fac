// The light that reaches each vertex of the body from around it, baked into the vertices of its meshes.
#pragma once

#include "tools/content/body_models.h"

namespace soma::content {

// How deep a structure lies for its occlusion: the skeleton 0, the organs, vessels and nerves 1, then each depth of
// muscle, the superficial deepest of all at 4. A structure is shaded only by those of its own depth and deeper ones
// (and by itself), so that a muscle darkens where another of its depth or a bone crowds it, but never stays dark when
// the layer over it is hidden.
int OcclusionDepthOf(LayerCode primary);

// How far, in metres, a surface may lie and still shade a vertex; the nearer, the darker.
inline constexpr float kOcclusionReach = 0.03f;

// Each mesh with the share of the hemisphere above each vertex that is open, within the reach, from rays against the
// meshes it may be shaded by; smoothed a little across the surface. The cache keeps the values by the digests of the
// mesh and of every mesh within reach that may shade it, so only what a change came near is cast again.
StructureMeshes BakeOcclusion(const Body& body, const StructureMeshes& meshes, const MeshCache& cache, unsigned threads,
                              const ProgressLine& progress);

} // namespace soma::content

// Meshing a distance field: a surface net on a sparse grid. Private to the library.
#pragma once

#include "tools/content/shapes/shape.h"

namespace soma::content {

struct SurfaceGrid {
    Bounds extent{}; // The surface lies inside.
    float cell = 0;  // Metres.
};

// Vertices sit on the surface with the field's gradient as their normal; triangles are clockwise seen from outside.
// Only cells near the surface are visited, found by halving the grid where the field allows. Deterministic.
SurfaceMesh MeshField(const SurfaceField& field, const SurfaceGrid& grid);

} // namespace soma::content

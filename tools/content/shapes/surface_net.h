// Meshing a distance field: a surface net on a sparse grid. Private to the library.
#pragma once

#include "tools/content/shapes/shape.h"

namespace soma::content {

// A field that can stand in for itself with a cheaper one near a box.
class RegionalField : public SurfaceField {
public:
    // Good for points of the box and up to `reach` outside it, wherever the field is nearer than `reach` to zero.
    virtual std::unique_ptr<SurfaceField> Around(const Bounds& box, float reach) const = 0;
};

struct SurfaceGrid {
    Bounds extent{}; // The surface lies inside.
    float cell = 0;  // Metres.
};

// Vertices sit on the surface with the field's gradient as their normal; triangles are clockwise seen from outside.
// Only cells near the surface are visited, found by halving the grid where the field allows. Deterministic.
SurfaceMesh MeshField(const RegionalField& field, const SurfaceGrid& grid);

} // namespace soma::content

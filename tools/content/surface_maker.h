// Where the surfaces of the body come from. The built-in body makes them from the tables' shapes; a scanned body can
// stand in through the same interface.
#pragma once

#include "tools/content/shapes/shape.h"

namespace soma::content {

class SurfaceMaker {
public:
    virtual ~SurfaceMaker() = default;

    // These three throw ShapeError, and are called from one thread: first every point, then places and shapes.
    virtual void DefinePoint(std::string name, std::string_view place) = 0;
    virtual Primitive ParseShape(std::string_view line) = 0;
    // World space; a left-side place is the mirror image of the right side's.
    virtual Vec3 PlaceInWorld(std::string_view place, BodySide side) = 0;

    // These two may run on any thread at once.
    virtual SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side,
                                     const SurfaceField* beneath) const = 0;
    virtual std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                                  const std::vector<BodySide>& sides) const = 0;
};

// The built-in body, through the shapes library.
std::unique_ptr<SurfaceMaker> MakeShapeSurfaces();

} // namespace soma::content

// Signed distance fields of the primitives and of a structure's blended shape, in world metres: negative inside.
// Private to the library.
#pragma once

#include "tools/content/shapes/shape.h"

namespace soma::content {

// One primitive placed in the world.
class PrimitiveField {
public:
    virtual ~PrimitiveField() = default;
    // Exact near the surface; farther away a bound good enough to tell inside from outside.
    virtual float Distance(Vec3 point) const = 0;

    Bounds bounds{};   // Holds the solid.
    float feature = 0; // Its least thickness, which sets the grid's cell.
};

// A structure's primitives joined in order: added ones blend with a smooth minimum, cuts carve and keeps intersect.
class ShapeField final : public SurfaceField {
public:
    // Muscles lift off `beneath`; with `carve` they are also kept out of it everywhere, which costs an evaluation of
    // it near their surface. Throws ShapeError for an empty shape or one that starts with a cut or a keep.
    ShapeField(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath, bool carve = true);

    float Distance(Vec3 point) const override;

    // Holds the surface.
    const Bounds& Extent() const { return extent; }
    float LeastFeature() const { return leastFeature; }

private:
    struct Step {
        Primitive::Operation operation;
        float blend;
        std::unique_ptr<PrimitiveField> field;
    };
    std::vector<Step> steps;
    Bounds extent{};
    float leastFeature = 0;
};

// The gradient of a field by central differences; zero where the field is flat.
Vec3 FieldGradient(const SurfaceField& field, Vec3 point, float step);

// The distance from a point to a box; 0 inside it.
float DistanceToBox(const Bounds& box, Vec3 point);

} // namespace soma::content

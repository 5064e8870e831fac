// Signed distance fields of the primitives and of a structure's blended shape, in world metres: negative inside.
// Private to the library.
#pragma once

#include "tools/content/shapes/surface_net.h"

namespace soma::content {

// One primitive placed in the world.
class PrimitiveField {
public:
    virtual ~PrimitiveField() = default;
    // Exact near the surface; farther away a bound good enough to tell inside from outside.
    virtual float Distance(Vec3 point) const = 0;
    // No more than Distance, and cheap: the distance to the bounds, or to tighter boxes where the primitive has them.
    virtual float LowerBound(Vec3 point) const;
    // No more than the least distance from the box; the distance between the bounds, or a tighter bound.
    virtual float LowerBound(const Bounds& box) const;
    // A cheaper copy that holds only the pieces of the primitive within reach of the box: the same distance wherever
    // that is less than `reach` from the box, and no less elsewhere. Null where the whole is as cheap.
    virtual std::unique_ptr<PrimitiveField> Near(const Bounds& box, float reach) const;

    Bounds bounds{};   // Holds the solid.
    float feature = 0; // Its least thickness, which sets the grid's cell.
};

// A structure's primitives joined in order: added ones blend with a smooth minimum, cuts carve and keeps intersect.
class ShapeField final : public RegionalField {
public:
    // Muscles lift off `beneath`, and are kept out of `carved` wherever they are near it; either may be null. Throws
    // ShapeError for an empty shape or one that starts with a cut or a keep.
    ShapeField(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath,
               const SurfaceField* carved);

    float Distance(Vec3 point) const override;
    // Leaves out the added primitives and cuts that lie too far from the box to matter there.
    std::unique_ptr<SurfaceField> Around(const Bounds& box, float reach) const override;

    // No more than Distance, from the boxes of the added primitives.
    float LowerBound(Vec3 point) const;
    // Holds the surface.
    const Bounds& Extent() const { return extent; }
    float LeastFeature() const { return leastFeature; }

private:
    struct Step {
        Primitive::Operation operation;
        float blend;
        std::unique_ptr<PrimitiveField> field;
    };
    class Part;

    template <class Steps>
    static float Join(const Steps& steps, Vec3 point);

    std::vector<Step> steps;
    std::vector<const Step*> all;
    float widestBlend = 0;
    Bounds extent{};
    float leastFeature = 0;
};

// The gradient of a field by central differences; zero where the field is flat.
Vec3 FieldGradient(const SurfaceField& field, Vec3 point, float step);

// The distance from a point to a box, or between two boxes; 0 inside or where they meet.
float DistanceToBox(const Bounds& box, Vec3 point);
float DistanceBetween(const Bounds& a, const Bounds& b);

} // namespace soma::content

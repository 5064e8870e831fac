#include "tools/content/shapes/distance_field.h"
#include "tools/content/shapes/surface_net.h"

#include <fmt/format.h>

namespace soma::content {

namespace {

// About three cells across the thinnest part, between 0.25 and 1.5 mm, and no more than 1500 along the longest side.
float CellFor(const ShapeField& field) {
    const Vec3 size = field.Extent().Size();
    const float longest = std::max({size.x, size.y, size.z});
    return std::max(std::clamp(field.LeastFeature() / 3, 0.00025f, 0.0015f), longest / 1500);
}

// The nearest of the first `count` structures' fields.
class StructuresField final : public SurfaceField {
public:
    StructuresField(const std::vector<std::unique_ptr<ShapeField>>& shapes, std::size_t count)
        : shapes(shapes), count(count) {}

    float Distance(Vec3 point) const override {
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < count; ++i)
            if (DistanceToBox(shapes[i]->Extent(), point) < nearest)
                nearest = std::min(nearest, shapes[i]->Distance(point));
        return nearest;
    }

private:
    const std::vector<std::unique_ptr<ShapeField>>& shapes;
    std::size_t count;
};

// Owns the structures; each one's muscles lift off the structures before it.
class BuiltField final : public SurfaceField {
public:
    BuiltField(const std::vector<std::vector<Primitive>>& structures, const std::vector<BodySide>& sides) {
        for (std::size_t i = 0; i < structures.size(); ++i) {
            before.push_back(std::make_unique<StructuresField>(shapes, i));
            // Carving is left out: it would make each structure evaluate all those before it.
            shapes.push_back(
                std::make_unique<ShapeField>(structures[i], sides[i], i > 0 ? before[i].get() : nullptr, false));
        }
        all = std::make_unique<StructuresField>(shapes, shapes.size());
    }

    float Distance(Vec3 point) const override { return all->Distance(point); }

private:
    std::vector<std::unique_ptr<ShapeField>> shapes;
    std::vector<std::unique_ptr<StructuresField>> before;
    std::unique_ptr<StructuresField> all;
};

} // namespace

SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath) {
    const ShapeField field(primitives, side, beneath);
    SurfaceMesh mesh = MeshField(field, {.extent = field.Extent(), .cell = CellFor(field)});
    if (mesh.indices.empty())
        throw ShapeError("the shape has no surface: its cuts or keeps remove all of it");
    return mesh;
}

std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                      const std::vector<BodySide>& sides) {
    if (structures.size() != sides.size())
        throw ShapeError(fmt::format("{} structures are given with {} sides", structures.size(), sides.size()));
    return std::make_unique<BuiltField>(structures, sides);
}

} // namespace soma::content

#include "tools/content/shapes/distance_field.h"
#include "tools/content/shapes/sampled_field.h"
#include "tools/content/shapes/surface_net.h"

#include <fmt/format.h>

namespace soma::content {

namespace {

constexpr float kCarveSpacing = 0.002f;

// Enough cells across the thinnest part that it cannot slip between samples, and fine enough that a small structure
// keeps its shape; from 0.25 to 1.5 mm, and no more than 350 cells along the longest side.
float CellFor(const ShapeField& field) {
    const Vec3 size = field.Extent().Size();
    const float longest = std::max({size.x, size.y, size.z});
    const float wanted = std::min(field.LeastFeature() * 0.8f, longest / 60);
    return std::clamp(wanted, std::max(0.00025f, longest / 350), 0.0015f);
}

// The nearest of the first `count` structures' fields.
class StructuresField final : public SurfaceField {
public:
    StructuresField(const std::vector<std::unique_ptr<ShapeField>>& shapes, std::size_t count)
        : shapes(shapes), count(count) {}

    // The structure that may be nearest goes first, so that most others are skipped by their bounds.
    float Distance(Vec3 point) const override {
        std::size_t first = 0;
        float firstLower = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < count; ++i)
            if (const float box = DistanceToBox(shapes[i]->Extent(), point); box < firstLower)
                first = i, firstLower = box;
        if (count == 0)
            return std::numeric_limits<float>::max();
        float nearest = shapes[first]->Distance(point);
        for (std::size_t i = 0; i < count; ++i)
            if (i != first && DistanceToBox(shapes[i]->Extent(), point) < nearest &&
                shapes[i]->LowerBound(point) < nearest)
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
                std::make_unique<ShapeField>(structures[i], sides[i], i > 0 ? before[i].get() : nullptr, nullptr));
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
    // Keeping a muscle out of what lies beneath asks about that field all over the muscle's surface; a sampled copy
    // answers for a fraction of the cost, close enough at a spacing of 2 mm.
    std::optional<SampledField> carved;
    if (beneath)
        carved.emplace(*beneath, kCarveSpacing);
    const ShapeField field(primitives, side, beneath, carved ? &*carved : nullptr);
    return MeshField(field, {.extent = field.Extent(), .cell = CellFor(field)});
}

std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                      const std::vector<BodySide>& sides) {
    if (structures.size() != sides.size())
        throw ShapeError(fmt::format("{} structures are given with {} sides", structures.size(), sides.size()));
    return std::make_unique<BuiltField>(structures, sides);
}

} // namespace soma::content

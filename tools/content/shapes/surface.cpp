#include "tools/content/shapes/distance_field.h"
#include "tools/content/shapes/sampled_field.h"
#include "tools/content/shapes/surface_net.h"

#include <fmt/format.h>

#include <array>

namespace soma::content {

namespace {

constexpr float kCarveSpacing = 0.003f;

bool IsTube(const Primitive& primitive) {
    return primitive.kind == Primitive::Kind::Tube || primitive.kind == Primitive::Kind::Capsule;
}

bool IsTubes(const std::vector<Primitive>& primitives) {
    return std::ranges::all_of(primitives, IsTube);
}

// The least radius of the tubes that a shape adds, in metres; none for a shape without them.
std::optional<float> ThinnestTube(const std::vector<Primitive>& primitives) {
    std::optional<float> thinnest;
    for (const Primitive& primitive : primitives)
        if (IsTube(primitive) && primitive.operation == Primitive::Operation::Add)
            for (const float radius : primitive.numbers)
                thinnest = std::min(thinnest.value_or(radius), radius);
    return thinnest ? std::optional(*thinnest * 0.001f) : std::nullopt;
}

// Enough cells across the thinnest part that it cannot slip between samples, and fine enough that a small structure
// keeps its shape; from 0.25 mm up to 1.5 mm, or 2 mm for a structure longer than 30 cm. A broad structure has no more
// than 350 cells along its longest side; a tube's surface grows only with its length, so a long thin nerve or vessel
// gets cells as fine as its radius needs. So do the tendons that run on from a belly: a tube among other primitives
// takes four cells and more across, or the few cells around it leave a strand of spikes once the muscle is smoothed.
float CellFor(const ShapeField& field, const std::vector<Primitive>& primitives) {
    const Vec3 size = field.Extent().Size();
    const float longest = std::max({size.x, size.y, size.z});
    float wanted = std::min(field.LeastFeature() * 0.8f, longest / 60);
    const float coarsest = std::clamp(longest / 150, 0.0015f, 0.002f);
    const bool tubes = IsTubes(primitives);
    float finest = tubes ? 0.00025f : std::min(std::max(0.00025f, longest / 350), coarsest);
    if (const std::optional<float> tendon = ThinnestTube(primitives); tendon && !tubes) {
        wanted = std::min(wanted, *tendon * 0.5f);
        finest = std::min(finest, std::max(0.00025f, *tendon * 0.5f));
    }
    return std::clamp(wanted, finest, coarsest);
}

// The nearest of some structures' fields.
class StructuresField final : public SurfaceField {
public:
    explicit StructuresField(std::vector<const ShapeField*> shapes) : shapes(std::move(shapes)) {}

    // The structure that may be nearest goes first, so that most others are skipped by their bounds.
    float Distance(Vec3 point) const override {
        if (shapes.empty())
            return std::numeric_limits<float>::max();
        // Each box once, for both rounds; a field of more structures than the room here asks again.
        constexpr std::size_t kRoom = 512;
        std::array<float, kRoom> boxes;
        const bool roomy = shapes.size() <= kRoom;
        const auto boxAt = [&](std::size_t i) { return roomy ? boxes[i] : DistanceToBox(shapes[i]->Extent(), point); };
        std::size_t first = 0;
        float firstLower = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const float box = DistanceToBox(shapes[i]->Extent(), point);
            if (roomy)
                boxes[i] = box;
            if (box < firstLower)
                first = i, firstLower = box;
        }
        float nearest = shapes[first]->Distance(point);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (i != first && boxAt(i) < nearest && shapes[i]->LowerBound(point) < nearest)
                nearest = std::min(nearest, shapes[i]->Distance(point));
        return nearest;
    }

private:
    std::vector<const ShapeField*> shapes;
};

// Another field seen in the mirror of the midline plane.
class MirroredField final : public SurfaceField {
public:
    explicit MirroredField(const SurfaceField* field) : field(field) {}

    float Distance(Vec3 point) const override { return field->Distance({-point.x, point.y, point.z}); }

private:
    const SurfaceField* field;
};

bool IsSoft(const std::vector<Primitive>& primitives) {
    return std::ranges::any_of(primitives, [](const Primitive& primitive) {
        return primitive.kind == Primitive::Kind::Belly || primitive.kind == Primitive::Kind::Sheet;
    });
}

// Owns the structures. A muscle among them lifts off the firm structures before it (bones, cartilage), as it did
// when it was built, and is kept out of them through the same sampled copy of their field; lifting each off every
// muscle before it too would cost the square of their number.
class BuiltField final : public SurfaceField {
public:
    BuiltField(const std::vector<std::vector<Primitive>>& structures, const std::vector<BodySide>& sides) {
        std::vector<const ShapeField*> firm;
        for (std::size_t i = 0; i < structures.size(); ++i) {
            const bool soft = IsSoft(structures[i]);
            const SurfaceField* beneath = nullptr;
            const SurfaceField* carved = nullptr;
            if (soft && !firm.empty()) {
                beneath = firmSoFar.emplace_back(std::make_unique<StructuresField>(firm)).get();
                carved = sampled.emplace_back(std::make_unique<SampledField>(*beneath, kCarveSpacing)).get();
            }
            shapes.push_back(std::make_unique<ShapeField>(structures[i], sides[i], beneath, carved));
            if (!soft)
                firm.push_back(shapes.back().get());
        }
        std::vector<const ShapeField*> every;
        for (const auto& shape : shapes)
            every.push_back(shape.get());
        all = std::make_unique<StructuresField>(std::move(every));
    }

    float Distance(Vec3 point) const override { return all->Distance(point); }

private:
    std::vector<std::unique_ptr<StructuresField>> firmSoFar;
    std::vector<std::unique_ptr<SampledField>> sampled;
    std::vector<std::unique_ptr<ShapeField>> shapes;
    std::unique_ptr<StructuresField> all;
};

// Evens out a soft structure's surface. A sheet's field is the nearest of many thick triangles, which leaves fine
// creases wherever the sheet curves in; a few rounds of smoothing that alternately shrinks and swells (so that the
// surface keeps its size) take them out, and the normals are then those of the smoothed surface.
void Smooth(SurfaceMesh& mesh) {
    constexpr int kRounds = 6;
    constexpr float kShrink = 0.5f, kSwell = -0.53f;
    const std::size_t count = mesh.vertices.size();
    std::vector<std::vector<std::uint32_t>> neighbours(count);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t a = mesh.indices[i + corner], b = mesh.indices[i + (corner + 1) % 3];
            neighbours[a].push_back(b);
            neighbours[b].push_back(a);
        }
    for (auto& list : neighbours) {
        std::ranges::sort(list);
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    std::vector<Vec3> positions(count), moved(count);
    for (std::size_t i = 0; i < count; ++i)
        positions[i] = mesh.vertices[i].position;
    for (int round = 0; round < 2 * kRounds; ++round) {
        const float factor = round % 2 == 0 ? kShrink : kSwell;
        for (std::size_t i = 0; i < count; ++i) {
            if (neighbours[i].empty()) {
                moved[i] = positions[i];
                continue;
            }
            Vec3 mean(0);
            for (const std::uint32_t j : neighbours[i])
                mean += positions[j];
            mean /= static_cast<float>(neighbours[i].size());
            moved[i] = positions[i] + (mean - positions[i]) * factor;
        }
        std::swap(positions, moved);
    }
    for (std::size_t i = 0; i < count; ++i)
        mesh.vertices[i].position = positions[i];
    SetNormalsFromTriangles(mesh.vertices, mesh.indices);
}

} // namespace

SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath) {
    // The left side is the right side's mesh in the mirror, so that both are alike to the last vertex; what lies
    // beneath a left structure is seen in the same mirror while it is built.
    const bool left = side == BodySide::Left;
    const MirroredField mirrored(beneath);
    if (left && beneath)
        beneath = &mirrored;
    // Keeping a muscle out of what lies beneath asks about that field all over the muscle's surface; a sampled copy
    // answers for a fraction of the cost, close enough at a spacing of 3 mm.
    std::optional<SampledField> carved;
    if (beneath)
        carved.emplace(*beneath, kCarveSpacing);
    const ShapeField field(primitives, left ? BodySide::Right : side, beneath, carved ? &*carved : nullptr);
    SurfaceMesh mesh = MeshField(field, {.extent = field.Extent(), .cell = CellFor(field, primitives)});
    if (IsSoft(primitives))
        Smooth(mesh);
    if (left) {
        for (Vertex& vertex : mesh.vertices) {
            vertex.position.x = -vertex.position.x;
            vertex.packedNormal.x = static_cast<std::int8_t>(-vertex.packedNormal.x);
        }
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return mesh;
}

std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                      const std::vector<BodySide>& sides) {
    if (structures.size() != sides.size())
        throw ShapeError(fmt::format("{} structures are given with {} sides", structures.size(), sides.size()));
    return std::make_unique<BuiltField>(structures, sides);
}

} // namespace soma::content

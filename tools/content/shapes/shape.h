// The shapes of the built-in body: places, primitives and their meshing. The table reader hands lines over; this
// library knows their grammar (docs/content.md) and turns a structure's primitives into a mesh.
#pragma once

#include "engine/core/geometry.h"
#include "engine/render/mesh.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soma::content {

// An error in a place or a shape line; the reader adds the file and line.
class ShapeError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

enum class BodySide { Right, Left, Midline };

// A place in the body's own axes, in millimetres, for the right side: lat (outward), sup (up), ant (forward).
using AnatomicalPoint = Vec3;

// Named points, as `point` lines define them. Resolving is done once all tables are read.
class PointTable {
public:
    // Throws ShapeError for a duplicate name or a place that does not parse.
    void Define(std::string name, std::string_view place);
    // Throws ShapeError naming the first unknown point or cycle.
    AnatomicalPoint Resolve(std::string_view place) const;
    bool Has(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> definitions;
    mutable std::map<std::string, AnatomicalPoint, std::less<>> resolved;
};

// World space: metres, left-handed, Y up, soles at y = 0, the body facing -Z, its right side at -X.
Vec3 ToWorld(AnatomicalPoint point, BodySide side);

struct Primitive {
    enum class Kind { Capsule, Ellipsoid, Box, Tube, Belly, Sheet };

    // How it joins what the lines before it made.
    enum class Operation { Add, Cut, Keep };

    Kind kind = Kind::Capsule;
    Operation operation = Operation::Add;
    std::vector<AnatomicalPoint> points;               // In the order of the line.
    std::vector<float> numbers;                        // Radii, half sizes, widths, in the order of the line.
    std::map<std::string, float, std::less<>> options; // blend=, lift=, tendon=, r=
    std::optional<std::pair<AnatomicalPoint, AnatomicalPoint>> along;
};

// Throws ShapeError for a line that does not follow the grammar.
Primitive ParseShape(std::string_view line, const PointTable& points);

// A field of the distance to surfaces already built, in world metres; bellies lift off it.
class SurfaceField {
public:
    virtual ~SurfaceField() = default;
    virtual float Distance(Vec3 world) const = 0;
};

struct SurfaceMesh {
    std::vector<Vertex> vertices; // World space; colour left white.
    std::vector<std::uint32_t> indices;
};

// Meshes the blended primitives of one structure on one side; no triangles when cuts or keeps leave nothing. Throws
// ShapeError for no primitives or a first one that is not added. The same input gives the same bytes; any thread.
SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath);

// The field of a set of built structures, for what is built after them.
std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                      const std::vector<BodySide>& sides);

} // namespace soma::content

/*
 * Puts the free functions that parse shapes and build surfaces behind the SurfaceMaker interface,
 * with one table of named points as the only state. DefinePoint fills that table, and ParseShape
 * and PlaceInWorld read it, so a name must be defined before it is used. BuildSurface and FieldOf
 * work from their arguments alone.
 */
#include "tools/content/surface_maker.h"

namespace soma::content {

namespace {

class ShapeSurfaces final : public SurfaceMaker {
public:
    void DefinePoint(std::string name, std::string_view place) override { points.Define(std::move(name), place); }

    // The `content::` is needed: inside the class the member's own name hides the free function.
    Primitive ParseShape(std::string_view line) override { return content::ParseShape(line, points); }

    Vec3 PlaceInWorld(std::string_view place, BodySide side) override { return ToWorld(points.Resolve(place), side); }

    SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side,
                             const SurfaceField* beneath) const override {
        return content::BuildSurface(primitives, side, beneath);
    }

    std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>& structures,
                                          const std::vector<BodySide>& sides) const override {
        return content::FieldOf(structures, sides);
    }

private:
    PointTable points;
};

} // namespace

std::unique_ptr<SurfaceMaker> MakeShapeSurfaces() {
    return std::make_unique<ShapeSurfaces>();
}

} // namespace soma::content

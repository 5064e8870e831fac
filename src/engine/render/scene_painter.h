#pragma once

#include "engine/render/camera.h"
#include "engine/render/gl_objects.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

namespace soma {

struct PaintResult {
    // Of meshes.
    std::size_t triangles = 0;
    // False when some mesh was left out because the picture had sent its share to the graphics card already.
    bool complete = true;
};

// Draws a scene into the bound framebuffer: what is opaque from front to back, then the rest from back to front.
// Meshes and textures go to the graphics card when first seen, and leave it once they are destroyed. A picture sends
// about kUploadBudget indices of meshes, and at least one mesh, so that a whole body arriving at once spreads its
// upload over several short frames.
class ScenePainter {
public:
    static constexpr std::size_t kUploadBudget = std::size_t{1} << 18;

    ScenePainter();

    PaintResult Paint(const RenderWorld& world, Color backgroundWithoutCamera);

private:
    struct Pass;

    struct Geometry {
        gl::Name layout;
        gl::Name vertices;
        gl::Name indices;
        GLsizei count = 0;
    };

    void Draw(const Pass& pass, const Camera& camera, const Mat4& projection);
    void DrawMesh(const Pass& pass, const Mat4& view);
    void DrawFlat(const FlatRenderer& renderer, Vec3 eye, const Mat4& worldToClip);
    const Geometry& Upload(const Mesh& mesh, std::size_t level);
    // Whether that level of the mesh is on the card, or has been sent now within the budget.
    bool MakeResident(const Mesh& mesh, std::size_t level, std::size_t& sent);
    void BindTexture(const Texture& texture);

    gl::Name meshProgram;
    gl::Name flatProgram;
    Geometry flatGeometry;
    Texture white{Image(1, 1, {255, 255, 255, 255})};
    std::map<std::pair<Handle<const Mesh>, std::size_t>, Geometry> geometries;
    std::map<Handle<const Texture>, gl::Name> textures;
};

} // namespace soma

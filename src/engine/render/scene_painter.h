#pragma once

#include "engine/render/camera.h"
#include "engine/render/gl_objects.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

namespace soma {

// Draws a scene into the bound framebuffer: what is opaque from front to back, then the rest from back to front.
// Meshes and textures go to the graphics card when first seen, and leave it once they are destroyed.
class ScenePainter {
public:
    ScenePainter();

    // Gives the number of mesh triangles drawn.
    std::size_t Paint(const RenderWorld& world, Color backgroundWithoutCamera);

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
    void BindTexture(const Texture& texture);

    gl::Name meshProgram;
    gl::Name flatProgram;
    Geometry flatGeometry;
    Texture white{Image(1, 1, {255, 255, 255, 255})};
    std::map<std::pair<Handle<const Mesh>, std::size_t>, Geometry> geometries;
    std::map<Handle<const Texture>, gl::Name> textures;
};

} // namespace soma

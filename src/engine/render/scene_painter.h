#pragma once

#include "engine/render/camera.h"
#include "engine/render/gl_objects.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

#include <set>

namespace soma {

struct PaintResult {
    // Of meshes.
    std::size_t triangles = 0;
    // False when some mesh was left out because the picture had sent its share to the graphics card already.
    bool complete = true;
    // Opaque meshes in view that were left out because nearer ones hide them.
    std::size_t hidden = 0;
};

// Draws a scene into the bound framebuffer: what is opaque from front to back, then the rest from back to front. A
// transparent material straight after an opaque one of the same mesh only ever shows on that surface, so it is mixed
// into the opaque pass rather than drawn and blended again.
// Meshes and textures go to the graphics card when first seen, and leave it once they are destroyed. A picture sends
// about kUploadBudget indices of meshes, and at least one mesh, so that a whole body arriving at once spreads its
// upload over several short frames.
//
// Most of a whole body lies behind its outer layers, and the rasteriser pays for every triangle it is given. So an
// opaque mesh that the latest picture found wholly covered is not drawn at first: once what was seen has been drawn,
// its bounding box is tested against the depth so far, and only a mesh whose box may show somewhere is drawn after
// all. The picture is therefore the same as if every mesh had been drawn.
// Into a target that can tell what each pixel shows, every opaque pass writes its number there, and the numbers read
// back say which passes were seen; the boxes are tested on the processor against the depth read back. Into one with
// smooth edges, which cannot, each box is tested with a query of the graphics card, and what was drawn counts as seen.
class ScenePainter {
public:
    static constexpr std::size_t kUploadBudget = std::size_t{1} << 18;

    ScenePainter();
    ~ScenePainter();

    // At a scale under 1 the picture is that much smaller than the camera's rectangle, and the meshes as coarse as its
    // pixels allow.
    PaintResult Paint(const RenderWorld& world, Color backgroundWithoutCamera, const gl::Target& target,
                      float scale = 1);

private:
    struct Pass;
    // A renderer and one of its materials.
    using PassKey = std::pair<std::uint64_t, std::size_t>;

    struct Geometry {
        gl::Name layout;
        gl::Name vertices;
        gl::Name indices;
        GLsizei count = 0;
    };

    // Transparent materials over an opaque one that are mixed into its pass.
    static constexpr std::size_t kMostCoats = 2;

    struct MeshUniforms {
        GLint toView, projection, normalToView, color, lit, coatColor, coatLit, coats, number;
    };

    // What one picture is drawn with.
    struct View {
        const Camera& camera;
        Mat4 projection;
        float nearPlane;
        glm::ivec2 corner, size;
        // Whether the target tells what each pixel shows.
        bool numbered;
    };

    // Give the number of triangles drawn.
    // A number other than 0 is written where an opaque pass shows.
    std::size_t Draw(const Pass& pass, const View& view, GLuint number = 0);
    std::size_t DrawMesh(const Pass& pass, const Mat4& view, GLuint number);
    void DrawFlat(const FlatRenderer& renderer, Vec3 eye, const Mat4& worldToClip);
    // Draws the opaque passes; those hidden in the latest picture only where their boxes may show past what the others
    // drew.
    void DrawOpaque(std::span<const Pass> passes, const View& view, PaintResult& result);
    // Which of the passes may show anywhere past the depth drawn so far: on the processor, the pieces of each mesh
    // against the depth read back; or the boxes by queries.
    std::vector<bool> PiecesShowInDepth(std::span<const Pass* const> doubtful, const View& view);
    std::vector<bool> BoxesShowToQueries(std::span<const Bounds> boxes, const Mat4& worldToClip);
    // Sends the numbers of the picture back, and reads which passes they show once they are there.
    void ReadNumbers(const View& view);
    void LearnWhatWasHidden();
    GLuint NextQuery();
    const Geometry& Upload(const Mesh& mesh, std::size_t level);
    // That level of the mesh on the card, if it is there or has been sent now within the budget.
    const Geometry* MakeResident(const Mesh& mesh, std::size_t level, std::size_t& sent);
    void BindTexture(const Texture& texture);
    void SetBlend(bool on);
    void SetCulling(bool on);
    void SetDepthWrites(bool on);

    gl::Name meshProgram;
    gl::Name flatProgram;
    gl::Name boxProgram;
    MeshUniforms uniforms;
    GLint flatToClip, flatColor, boxToClip;
    Geometry flatGeometry;
    Geometry boxGeometry;
    Texture white{Image(1, 1, {255, 255, 255, 255})};
    std::map<std::pair<Handle<const Mesh>, std::size_t>, Geometry> geometries;
    std::map<Handle<const Texture>, gl::Name> textures;

    // Opaque passes that the latest picture did not show.
    std::set<PassKey> hidden;
    // The opaque passes drawn into the latest numbered picture, by their numbers from 1, and the pixels of those
    // numbers on their way back.
    std::vector<PassKey> numbered;
    gl::Name numbersRead;
    std::size_t numbersCapacity = 0;
    std::size_t pixelsRead = 0;
    // Of the picture so far, kept for the next.
    std::vector<float> depths;
    std::vector<gl::Name> queries;
    std::size_t queriesUsed = 0;
    // The state last set, so that it is set again only when it changes.
    std::optional<bool> blend, culling, depthWrites;
};

} // namespace soma

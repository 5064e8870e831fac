#pragma once

#include "engine/core/workers.h"
#include "engine/render/camera.h"
#include "engine/render/gl_objects.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

#include <unordered_map>

namespace soma {

class DepthTiles;

struct PaintResult {
    // Of meshes, and the calls that drew them.
    std::size_t triangles = 0;
    std::size_t calls = 0;
    // False when some mesh was left out because the picture had sent its share to the graphics card already.
    bool complete = true;
    // Opaque meshes in view that were left out because nearer ones hide them.
    std::size_t hidden = 0;
    // The pixels drawn again each way: the camera's rectangle, or of a picture drawn only where it changed, the box
    // around that.
    glm::ivec2 redrawn{0};
};

// Draws a scene into the bound framebuffer: what is opaque from front to back, then the rest from back to front. A
// transparent material straight after an opaque one of the same mesh only ever shows on that surface, so it is mixed
// into the opaque pass rather than drawn and blended again.
// Meshes and textures go to the graphics card when first seen, and leave it once they are destroyed. A picture sends
// about kUploadBudget indices of meshes, and at least one mesh, so that a whole body arriving at once spreads its
// upload over several short frames.
//
// Of each mesh, only the triangles that may show are given to the graphics card, in one call: not those of clusters
// that lie outside the view or whose every triangle turns its back to the camera, nor those of the rest that plainly
// turn theirs. A level's vertices stay on the card, many levels' in one buffer; the indices of the triangles drawn go
// with each picture, and passes drawn one after the other in one place and state go in one call.
// Most of a whole body lies behind its outer layers, and the rasteriser pays for every triangle it is given. So an
// opaque mesh that the latest picture found wholly covered is not drawn at first: once what was seen has been drawn,
// each of its clusters is tested against the depth so far, read back, by its box and then by the pixels of its
// triangles, and only the clusters that may show somewhere are drawn after all. The picture is therefore the same as
// if every mesh had been drawn whole. The clusters of many meshes are chosen on several threads at once.
// Into a target that can tell what each pixel shows, every opaque pass writes its number there, and the numbers read
// back say which passes were seen. Into one with smooth edges, which cannot, a pass keeps what the latest picture that
// could tell found of it, and the depth tested is the farthest of each pixel's samples.
class ScenePainter {
public:
    static constexpr std::size_t kUploadBudget = std::size_t{1} << 18;

    ScenePainter();
    ~ScenePainter();

    // At a scale under 1 the picture is that much smaller than the camera's rectangle, and the meshes as coarse as its
    // pixels allow. Meanwhile is called once, unless there is no camera, while the driver fills the first of the
    // picture's pixels: work of the caller's that does not use the graphics context.
    // A target that already holds the latest still picture, or a copy of it, is drawn again only where it changed
    // when the camera has not moved since: over the pixels that the passes which changed, came or went covered then or
    // cover now, with only the passes that reach them. Those pixels come out as a whole picture would draw them.
    PaintResult Paint(const RenderWorld& world, Color backgroundWithoutCamera, const gl::Target& target,
                      float scale = 1, const std::function<void()>& meanwhile = {}, bool holdsLatest = false);

    // Sends to the graphics card, within the budget of one picture, the levels that a picture at that scale would draw
    // from where the camera stands, and draws nothing: for a frame in which the scene does not show, so that the
    // picture after it has less to send. Gives whether it sent anything.
    bool Stage(const RenderWorld& world, float scale);

    // Readies the graphics driver, while something else shows, for the first picture into targets such as this one:
    // it compiles what the mesh program's passes there need, which the first picture of a large scene would otherwise
    // wait for. Leaves the target cleared. Only the first call does anything.
    void Prepare(const gl::Target& target);
    // The same for a pin's flat pass, which the first picture with a pin would wait for. It compiles for longer than
    // a frame lasts, so it is for a moment when nothing shows yet.
    void PrepareFlat(const gl::Target& target);

private:
    struct Pass;
    // A renderer and one of its materials.
    using PassKey = std::pair<std::uint64_t, std::size_t>;

    // Vertices of many levels in one buffer, each with its slot, so that the passes of many meshes that lie in one
    // place are drawn in one call: the driver's work for each call, some microseconds, cost more than their triangles.
    // The ranges not taken are kept in order.
    struct Block {
        gl::Name layout;
        gl::Name vertices;
        gl::Name slots;
        GLuint capacity = 0;
        std::vector<std::pair<GLuint, GLuint>> free;

        std::optional<GLuint> Take(GLuint count);
        void Give(GLuint first, GLuint count);
    };
    // Some 5 MiB with their slots, which the driver holds whole: more than a whole body's moving picture needs. A
    // level with more vertices has a block of its own.
    static constexpr GLuint kBlockVertices = 1 << 18;

    // A level's vertices on the card. Its triangles are not there: those that a picture draws are sent with it.
    struct Geometry {
        Block* block = nullptr;
        // Where its vertices lie in the block.
        GLuint first = 0;
        GLuint vertexCount = 0;
        // The level's indices, of its triangles.
        GLsizei count = 0;
        // Where the vertices that the level's indices name lie on the card.
        VertexPlaces places;
        // Its row in the table of passes, unless all are taken.
        std::optional<GLuint> slot;
    };
    // The levels of a mesh on the card, by their index; one not sent has no indices.
    struct Resident {
        Handle<const Mesh> mesh;
        std::vector<Geometry> levels;
    };

    // Transparent materials over an opaque one that are mixed into its pass.
    static constexpr std::size_t kMostCoats = 2;

    struct MeshUniforms {
        GLint toView, projection, normalToView, rowOverride, rows;
    };
    // The slots of meshes on the card, each with its row of the table of passes.
    static constexpr GLuint kSlots = 1 << 16;
    // Of a row: the colour, the two coats', their being lit and the coats' count, and the number.
    static constexpr std::size_t kRowTexels = 5;

    // What one picture is drawn with.
    struct View {
        const Camera& camera;
        Mat4 projection;
        float nearPlane;
        glm::ivec2 corner, size;
        const gl::Target& target;
        // Whether the target tells what each pixel shows.
        bool numbered;
        Mat4 worldToView, worldToClip;
        Vec3 eye;
        // From the clip space of the view to that of the part of it drawn.
        Mat4 clipToDrawn{1};
    };

    // What the mesh program was last given, so that only what changes is given again.
    struct MeshState {
        Mat4 toView{0};
        GLint rowOverride = -1;
        GLenum frontFace = 0;
    };

    // The triangles of a pass that a picture draws, by the places of their vertices on the card, and where they lie
    // among the indices sent, in bytes.
    struct Chosen {
        std::vector<GLuint> indices;
        std::size_t offset = 0;

        void Clear() { indices.clear(); }
    };
    // Where a mesh lies as seen: from its own space to the clip space, and the eye in its own space; and to the clip
    // space of the part of the view drawn, where that is not all of it.
    struct Placed {
        Mat4 toClip;
        Vec3 eye;
        Mat4 toDrawn;
    };
    // Pixels of the view, from the bottom left, the last ones past the end.
    struct PixelBox {
        glm::ivec2 min{0}, max{0};

        bool Empty() const { return glm::any(glm::greaterThanEqual(min, max)); }
        bool operator==(const PixelBox&) const = default;
        bool Meets(const PixelBox& other) const {
            return glm::all(glm::lessThan(min, other.max)) && glm::all(glm::lessThan(other.min, max));
        }
        void Add(const PixelBox& other) {
            if (other.Empty())
                return;
            *this = Empty() ? other : PixelBox{glm::min(min, other.min), glm::max(max, other.max)};
        }
    };
    // What a pass of the latest still picture showed and where, to tell what the next one changes.
    struct Shown {
        PassKey key;
        const Geometry* geometry;
        Mat4 localToWorld;
        // Its row of the table but for the number.
        std::array<glm::uvec4, kRowTexels - 1> row;
        std::tuple<bool, int, float> order;
        PixelBox covered;

        bool operator==(const Shown&) const = default;
    };
    struct Latest {
        Mat4 worldToClip{0};
        glm::ivec2 corner{0}, size{0};
        Color background;
        // By their keys.
        std::vector<Shown> passes;
    };
    // The pixels of the view that the box may cover: all of them for one that reaches behind the camera.
    static PixelBox Covered(const Bounds& box, const View& view);
    // Of the passes of this picture, with their rows filled, what shows, sorted by their keys; and the pixels where
    // that differs from a picture before.
    std::vector<Shown> ShownNow(std::span<const Pass> passes) const;
    static PixelBox ChangedSince(const Latest& before, std::span<const Shown> now, const View& view, Color background);
    // Whether the pass may cover a pixel that this picture draws.
    bool Reaches(const Pass& pass) const;
    static Placed PlacedOf(const Pass& pass, const View& view);

    // A renderer, and what it shows of itself from where the camera stands.
    struct Candidate {
        const Renderer* renderer;
        std::uint64_t id;
        bool inView = false;
        Bounds bounds{};
        Vec2 depths{};
        const MeshRenderer* mesh = nullptr;
        std::size_t level = 0;
        // That level on the card, if it is there.
        const Geometry* geometry = nullptr;
    };
    // Any thread, while no other changes what is on the card.
    void Consider(Candidate& candidate, const Camera::Sight& sight, float scale) const;
    // Of every renderer, into seenFromHere.
    void ConsiderAll(const RenderWorld& world, const Camera::Sight& sight, float scale);
    // Sends what the candidates in view need and the card lacks, within the budget, and gives them what was sent.
    // Gives the indices sent.
    std::size_t SendToCard();

    // Sends the triangles chosen to the card, after those sent before in this picture.
    void Send(std::span<Chosen* const> chosen);
    // Sends and draws the passes in order, each mesh with its triangles, leaving out those that do not reach the
    // pixels drawn. The
    // driver fills pixels only once it is flushed, so the first half of the triangles is flushed as soon as it is
    // given: its pixels are filled while the rest is given, rather than all after the last; and after each run of
    // kFlushedTriangles, which bounds the driver's memory for them.
    // Of those given, only those named, if any are.
    std::size_t DrawInOrder(std::span<const Pass> given, std::span<Chosen> chosen, const View& view,
                            std::span<const std::size_t> only = {});
    // Draws that many indices sent, from the offset in bytes, with what the pass is drawn with.
    void DrawIndices(const Pass& pass, const Mat4& view, std::size_t offset, std::size_t count);
    // Whether the two passes may be drawn in one call.
    static bool Join(const Pass& before, const Pass& after);
    // Gives every mesh pass its row, numbers the opaque ones where the picture tells what each pixel shows, and sends
    // the table.
    void FillRows(std::span<Pass> passes, const View& view);
    void DrawFlat(const FlatRenderer& renderer, Vec3 eye, const Mat4& worldToClip);
    // Draws the opaque passes; those hidden in the latest picture only where their clusters may show past what the
    // others drew.
    void DrawOpaque(std::span<const Pass> passes, const View& view, PaintResult& result);
    // The triangles of the pass's level in clusters that lie in view and face the camera, and with the depth so far in
    // those that may show past it; of them, those that do not plainly turn their backs to it. Any thread.
    static void ChooseTriangles(const Pass& pass, const Placed& at, const DepthTiles* depth, Chosen& into);
    // The depth drawn so far, which reading waits for.
    std::span<const float> ReadDepth(const View& view);
    // Sends the numbers of the picture back, and reads which passes they show once they are there.
    void ReadNumbers(const View& view);
    void LearnWhatWasHidden();
    // Into the state of a picture's passes, and out of it, for readying the driver.
    void BeginPreparing(const gl::Target& target);
    void EndPreparing(const gl::Target& target);
    // With the level's vertices and indices compacted already, or not yet.
    const Geometry& Upload(const Mesh& mesh, std::size_t level,
                           std::optional<std::pair<std::vector<Vertex>, VertexPlaces>> compacted = std::nullopt);
    void BindTexture(const Texture& texture);
    // Sets the driver to work on what it was given, and calls what the caller gave to do meanwhile, once.
    void DoMeanwhile();
    // Blending, culling and depth writes as the pass is drawn.
    void SetStateFor(const Pass& pass);
    void SetBlend(bool on);
    void SetCulling(bool on);
    void SetDepthWrites(bool on);

    gl::Name meshProgram;
    gl::Name flatProgram;
    gl::Name farthestProgram;
    MeshUniforms uniforms;
    GLint flatToClip, flatColor, farthestSamples;
    struct FlatGeometry {
        gl::Name layout;
        gl::Name vertices;
    } flatGeometry;
    std::vector<std::unique_ptr<Block>> blocks;
    gl::Name emptyLayout;
    Texture white{Image(1, 1, {255, 255, 255, 255})};
    // By the meshes' InstanceId, which residentIds holds too, for the sweep that takes kSweep of them a picture.
    std::unordered_map<std::uint64_t, Resident> geometries;
    static constexpr std::size_t kSweep = 128;
    std::vector<std::uint64_t> residentIds;
    std::size_t sweepAt = 0;
    std::map<Handle<const Texture>, gl::Name> textures;
    MeshState meshState;
    // Of meshes, in the picture being drawn.
    std::size_t calls = 0;
    std::function<void()> meanwhile;
    // The slot of the vertices that ready the driver; of the slots, how many were taken and those given back.
    gl::Name firstSlot;
    GLuint slotsTaken = 0;
    std::vector<GLuint> slotsFree;
    // The table of passes, as texels of four unsigned integers, and where the shader reads it.
    std::vector<glm::uvec4> rows;
    // Of each pass of a picture, its mesh's slot and its row as FillRows reads them.
    struct Texels {
        std::optional<GLuint> slot;
        std::array<glm::uvec4, kRowTexels> row;
    };
    std::vector<Texels> texelsOf;
    // Of the rows that passes name, the texels last sent.
    std::vector<glm::uvec4> sentOverrides;
    // The picture in which each slot's row was last taken, counting from 1.
    std::vector<std::uint32_t> takenIn;
    std::uint32_t picture = 0;
    gl::Name rowTable;
    gl::Name rowTexture;

    // Kept between pictures for their room.
    std::vector<Candidate> seenFromHere;
    std::vector<Pass> passes;
    // What DrawOpaque works out, by pass, kept between pictures for their room: where each lies and the triangles
    // chosen; those of the transparent passes.
    std::vector<Placed> placed;
    std::vector<Chosen> choices;
    std::vector<Chosen> throughChoices;
    // The indices a picture sends, which every mesh's layout draws from: its room, what it has taken, and what is on
    // its way there.
    gl::Name sentIndices;
    std::size_t sentCapacity = 0;
    std::size_t sentSoFar = 0;
    std::vector<GLuint> sending;
    std::vector<Chosen*> toSend;
    std::vector<std::size_t> every;
    // Choose the clusters of many meshes at once.
    ForkJoin helpers{std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1};

    // Opaque passes that the latest picture did not show, in no order until sorted.
    std::vector<PassKey> hidden;
    std::vector<std::size_t> doubtful;
    // The latest still picture that was drawn whole or where it changed, if the one since was; and of the one being
    // drawn, the pixels drawn when that is not all of the view.
    std::optional<Latest> latest;
    std::optional<PixelBox> drawnOnly;
    // A pixel's number, as the picture holds it and as it is read back: 16 bits number more passes than a scene has,
    // in half the memory of 32 for the picture and for what is read.
    using Number = std::uint16_t;
    static constexpr std::size_t kMostNumber = std::numeric_limits<Number>::max();
    // The opaque passes drawn into the latest numbered picture with their numbers, from 1, and the pixels of those
    // numbers on their way back.
    std::vector<std::pair<GLuint, PassKey>> numbered;
    gl::Name numbersRead;
    std::size_t numbersCapacity = 0;
    std::size_t pixelsRead = 0;
    // Of the picture so far, kept for the next.
    std::vector<float> depths;
    // The farthest depth of each pixel of a picture with smooth edges, as a colour that can be read back.
    struct Farthest {
        glm::ivec2 size;
        gl::Name framebuffer;
        gl::Name color;
    };
    std::optional<Farthest> farthest;
    // The state last set, so that it is set again only when it changes.
    std::optional<bool> blend, culling, depthWrites;
    bool prepared = false;
    bool flatPrepared = false;
};

} // namespace soma

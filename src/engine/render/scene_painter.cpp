#include "engine/render/scene_painter.h"

#include "engine/render/depth_tiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <numeric>
#include <set>

namespace soma {

namespace {

// How far a part may stray from its finest level, in pixels of the picture: one, but for a mesh seen only through while
// the camera moves, as x-ray shows the rest of a body, which is a faint ghost.
constexpr float kGhostPixels = 2;
// The driver holds what it bins of every triangle given since it was last flushed, some hundreds of bytes each, until
// it has filled their pixels: the whole body's still picture, given in two halves, held some 16 MiB at once. Flushed
// after each run of this many as well, it holds a few runs' worth, and a moving picture is drawn as quickly.
constexpr std::size_t kFlushedTriangles = 16384;
// A triangle turns its back plainly when the cosine between its normal and the way from the eye is more than a
// hundredth, its square more than this: some half a degree past edge on.
constexpr float kEdgeOn = 1e-4f;

// The position is invariant so that a second pass over a mesh lands on exactly the depth of the first.
// What a pass is drawn with, its colours and its number, lies in a row of a table rather than in uniforms: with the
// software rasteriser, a uniform changed between two draws costs more than the draws themselves. A mesh on the card
// reads the row of its own slot, through an attribute that is the same for all its vertices; a pass whose mesh's slot
// another pass of the picture took names its row in rowOverride.
constexpr const char* kMeshVertexShader = R"(
uniform mat4 toView, projection;
uniform mat3 normalToView;
uniform int rowOverride;
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 vertexNormal;
layout(location = 3) in float vertexOcclusion;
layout(location = 4) in uint slot;
out vec3 normal;
out float occlusion;
flat out int row;
invariant gl_Position;
void main() {
    row = rowOverride >= 0 ? rowOverride : int(slot);
    normal = normalToView * vertexNormal;
    occlusion = vertexOcclusion;
    gl_Position = projection * (toView * vec4(position, 1));
})";

// Key, fill and rim light are fixed in view space, so they follow the camera. The sums are in linear light. The baked
// occlusion dims the light that comes from all around (the sky's, the fill and the rim) fully, and the key only in
// part, so that a crease darkens without the model going flat; a mesh without it is open everywhere.
//
// The coats are transparent materials over this one on the same surface. Drawn as passes of their own, each would land
// on exactly this depth and blend over the colour written here; mixed in here, they give that colour at once, and the
// mesh is drawn once.
constexpr const char* kMeshFragmentShader = R"(
uniform usamplerBuffer rows;
in vec3 normal;
in float occlusion;
flat in int row;
layout(location = 0) out vec4 result;
layout(location = 1) out uint seen;
const vec3 key = normalize(vec3(-0.45, 0.6, -0.66));
const vec3 fill = normalize(vec3(0.75, -0.2, -0.5));
const vec3 highlight = normalize(key + vec3(0, 0, -1));
void main() {
    // The colour, the coats', their being lit and how many coats there are, and the number.
    vec4 color = uintBitsToFloat(texelFetch(rows, 5 * row));
    vec4 coatColor[2] = vec4[2](uintBitsToFloat(texelFetch(rows, 5 * row + 1)),
                                uintBitsToFloat(texelFetch(rows, 5 * row + 2)));
    vec4 lits = uintBitsToFloat(texelFetch(rows, 5 * row + 3));
    float lit = lits.x;
    float coatLit[2] = float[2](lits.y, lits.z);
    int coats = int(lits.w);
    uint number = texelFetch(rows, 5 * row + 4).r;
    vec3 n = normalize(normal);
    float open = clamp(occlusion, 0, 1);
    float soft = (0.15 + 0.05 * n.y + 0.22 * max(dot(n, fill), 0)) * open;
    float direct = 0.74 * max(dot(n, key), 0) * mix(0.45, 1, open);
    float edge = 1 - abs(n.z);
    float rim = 0.22 * edge * edge * edge * open;
    float gloss = 0.08 * pow(max(dot(n, highlight), 0), 28) * mix(0.4, 1, open);
    vec3 light = vec3(soft + direct + rim);
    vec3 shaded = clamp(pow(mix(color.rgb, color.rgb * light + gloss, lit), vec3(1 / 2.2)), 0, 1);
    for (int coat = 0; coat < coats; ++coat) {
        vec3 over = coatColor[coat].rgb;
        shaded = mix(shaded, clamp(pow(mix(over, over * light + gloss, coatLit[coat]), vec3(1 / 2.2)), 0, 1),
                     coatColor[coat].a);
    }
    result = vec4(shaded, color.a);
    seen = number;
})";

constexpr const char* kFlatVertexShader = R"(
uniform mat4 worldToClip;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 vertexUv;
out vec2 uv;
void main() {
    uv = vertexUv;
    gl_Position = worldToClip * vec4(position, 1);
})";

// Textures are premultiplied, or filtering would darken their edges.
constexpr const char* kFlatFragmentShader = R"(
uniform sampler2D picture;
uniform vec4 color;
in vec2 uv;
out vec4 result;
void main() {
    vec4 texel = texture(picture, uv);
    result = vec4(texel.rgb / max(texel.a, 0.001), texel.a) * color;
})";

// One triangle over the whole target, which gives each pixel the farthest depth of its samples.
constexpr const char* kFarthestVertexShader = R"(
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3 : -1, gl_VertexID == 2 ? 3 : -1, 0, 1);
})";

constexpr const char* kFarthestFragmentShader = R"(
uniform sampler2DMS depths;
uniform int samples;
out float result;
void main() {
    float farthest = 0;
    for (int sample = 0; sample < samples; ++sample)
        farthest = max(farthest, texelFetch(depths, ivec2(gl_FragCoord.xy), sample).r);
    result = farthest;
})";

void SetAttribute(GLuint location, GLint size, GLenum type, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, type != GL_FLOAT, stride, reinterpret_cast<const void*>(offset));
}

// The layout of the vertices in the bound array buffer, for the bound vertex array, and that of their slots in the
// buffer given: each vertex's own, or with every one, the same for all.
void SetMeshAttributes(GLuint slots, bool every) {
    SetAttribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
    SetAttribute(1, 3, GL_BYTE, sizeof(Vertex), offsetof(Vertex, packedNormal));
    SetAttribute(3, 1, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, occlusion));
    glBindBuffer(GL_ARRAY_BUFFER, slots);
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 1, GL_UNSIGNED_INT, 0, nullptr);
    if (every)
        glVertexAttribDivisor(4, 1);
}

void SetMatrix(GLint location, const Mat4& matrix) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
}

gl::Name BindNewBuffer(GLenum kind, std::span<const std::byte> content) {
    gl::Name buffer = gl::Generate(glGenBuffers, glDeleteBuffers);
    glBindBuffer(kind, buffer);
    glBufferData(kind, std::ssize(content), content.data(), GL_STATIC_DRAW);
    return buffer;
}

gl::Name BindNewLayout() {
    gl::Name layout = gl::Generate(glGenVertexArrays, glDeleteVertexArrays);
    glBindVertexArray(layout);
    return layout;
}

} // namespace

// A mesh with one of its materials, or a flat renderer.
struct ScenePainter::Pass {
    const Renderer* renderer;
    Vec2 depths;
    std::uint64_t id = 0;
    const MeshRenderer* mesh = nullptr;
    Bounds bounds{};
    // Of a still picture, the pixels it may cover.
    PixelBox covered{};
    std::size_t slot = 0;
    // The transparent materials straight over an opaque one, which coat its surface.
    std::array<std::size_t, kMostCoats> coatSlots{};
    std::size_t coats = 0;
    std::size_t level = 0;
    // That level on the card.
    const Geometry* geometry = nullptr;
    bool transparent = true;
    // Its row in the table of passes, when that is not its mesh's slot.
    GLint rowOverride = -1;
    std::tuple<bool, int, float> order;

    PassKey Key() const { return {id, slot}; }

    auto Order() const {
        const float depth = depths.x + depths.y;
        return std::tuple(transparent, transparent ? renderer->SortingOrder() : 0, transparent ? -depth : depth);
    }
};

ScenePainter::ScenePainter()
    : meshProgram(gl::LinkProgram(kMeshVertexShader, kMeshFragmentShader)),
      flatProgram(gl::LinkProgram(kFlatVertexShader, kFlatFragmentShader)),
      farthestProgram(gl::LinkProgram(kFarthestVertexShader, kFarthestFragmentShader)),
      uniforms{glGetUniformLocation(meshProgram, "toView"), glGetUniformLocation(meshProgram, "projection"),
               glGetUniformLocation(meshProgram, "normalToView"), glGetUniformLocation(meshProgram, "rowOverride"),
               glGetUniformLocation(meshProgram, "rows")},
      flatToClip(glGetUniformLocation(flatProgram, "worldToClip")),
      flatColor(glGetUniformLocation(flatProgram, "color")),
      farthestSamples(glGetUniformLocation(farthestProgram, "samples")),
      flatGeometry{BindNewLayout(), BindNewBuffer(GL_ARRAY_BUFFER, {})} {
    SetAttribute(0, 3, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, position));
    SetAttribute(1, 2, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, uv));
    emptyLayout = BindNewLayout();
    sentIndices = gl::Generate(glGenBuffers, glDeleteBuffers);
    constexpr std::array<GLuint, 1> kFirstSlot{0};
    firstSlot = BindNewBuffer(GL_ARRAY_BUFFER, std::as_bytes(std::span(kFirstSlot)));
    rowTable = BindNewBuffer(GL_TEXTURE_BUFFER, {});
    rowTexture = gl::Generate(glGenTextures, glDeleteTextures);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, rowTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32UI, rowTable);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(meshProgram);
    glUniform1i(uniforms.rows, 1);
    glUniform1i(uniforms.rowOverride, meshState.rowOverride);
}

ScenePainter::~ScenePainter() = default;

std::optional<GLuint> ScenePainter::Block::Take(GLuint count) {
    const auto found = std::ranges::find_if(free, [&](const auto& range) { return range.second >= count; });
    if (found == free.end())
        return std::nullopt;
    const GLuint first = found->first;
    found->first += count;
    found->second -= count;
    if (found->second == 0)
        free.erase(found);
    return first;
}

void ScenePainter::Block::Give(GLuint first, GLuint count) {
    if (count == 0)
        return;
    auto after = std::ranges::lower_bound(free, first, {}, &std::pair<GLuint, GLuint>::first);
    after = free.insert(after, {first, count});
    if (const auto next = after + 1; next != free.end() && after->first + after->second == next->first) {
        after->second += next->second;
        free.erase(next);
    }
    if (after != free.begin())
        if (const auto before = after - 1; before->first + before->second == after->first) {
            before->second += after->second;
            free.erase(after);
        }
}

void ScenePainter::BeginPreparing(const gl::Target& target) {
    // In the state of a picture's passes.
    blend = culling = depthWrites = std::nullopt;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.size.x, target.size.y);
    SetDepthWrites(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (target.ids.id != 0) {
        constexpr std::array<GLenum, 2> kBoth{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(kBoth.size(), kBoth.data());
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

void ScenePainter::EndPreparing(const gl::Target& target) {
    const bool numbered = target.ids.id != 0;
    if (numbered)
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetBlend(false);
    SetDepthWrites(true);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // As a picture leaves it: a still picture copied into the target later, from smooth edges, writes its colour alone,
    // and a copy into the numbers as well, whose integers a colour cannot fill, would be refused whole.
    if (numbered)
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBindVertexArray(0);
    glFlush();
}

void ScenePainter::Prepare(const gl::Target& target) {
    if (std::exchange(prepared, true))
        return;
    // A few cells over the target, each in either turning so that some are drawn whichever way the front faces: the
    // driver compiles what a pass needs on its first draw, whatever its triangles. (Its memory for binning a whole
    // body's picture was measured too, but taking that ahead costs a frame as long as the one it would spare.)
    constexpr int kColumns = 4;
    constexpr int kRows = 2;
    std::vector<Vertex> vertices;
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column)
            vertices.emplace_back(Vec3(2.0f * column / kColumns - 1, 2.0f * row / kRows - 1, 0.5f))
                .SetNormal(-kForward);
    std::vector<std::uint32_t> indices;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const auto at = [&](int down, int across) {
                return static_cast<std::uint32_t>((row + down) * (kColumns + 1) + column + across);
            };
            indices.insert(indices.end(), {at(0, 0), at(0, 1), at(1, 1), at(0, 0), at(1, 1), at(0, 1)});
        }
    const gl::Name layout = BindNewLayout();
    const gl::Name vertexBuffer = BindNewBuffer(GL_ARRAY_BUFFER, std::as_bytes(std::span(vertices)));
    const gl::Name indexBuffer = BindNewBuffer(GL_ELEMENT_ARRAY_BUFFER, std::as_bytes(std::span(indices)));
    SetMeshAttributes(firstSlot, true);

    // The opaque passes, then one seen through.
    BeginPreparing(target);
    glUseProgram(meshProgram);
    SetMatrix(uniforms.projection, Mat4(1));
    SetMatrix(uniforms.toView, meshState.toView = Mat4(1));
    glUniformMatrix3fv(uniforms.normalToView, 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
    const auto count = static_cast<GLsizei>(indices.size());
    SetBlend(false);
    SetCulling(true);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    SetBlend(true);
    SetDepthWrites(false);
    if (target.ids.id != 0)
        glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    EndPreparing(target);
}

void ScenePainter::PrepareFlat(const gl::Target& target) {
    if (std::exchange(flatPrepared, true))
        return;
    // A flat pass seen through, plain and with a picture of several levels, as a landmark's pin has: the first lesson's
    // cue that shows one would otherwise wait a tenth of a second for it.
    BeginPreparing(target);
    SetBlend(true);
    SetDepthWrites(false);
    SetCulling(false);
    if (target.ids.id != 0)
        glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(flatProgram);
    SetMatrix(flatToClip, Mat4(1));
    glUniform4f(flatColor, 1, 1, 1, 1);
    glBindVertexArray(flatGeometry.layout);
    glBindBuffer(GL_ARRAY_BUFFER, flatGeometry.vertices);
    const std::array<FlatVertex, 3> corner{
        {{{-1, -1, 0.5f}, {0, 0}}, {{-0.9f, -1, 0.5f}, {1, 0}}, {{-1, -0.9f, 0.5f}, {0, 1}}}};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corner), corner.data(), GL_STREAM_DRAW);
    const Texture pin{Image(64, 64, {255, 255, 255, 0})};
    for (const Texture* texture : std::initializer_list<const Texture*>{&white, &pin}) {
        BindTexture(*texture);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corner.size()));
    }
    EndPreparing(target);
}

PaintResult ScenePainter::Paint(const RenderWorld& world, Color backgroundWithoutCamera, const gl::Target& target,
                                float scale, const std::function<void()>& meanwhileGiven, bool holdsLatest) {
    // Meshes gone leave the card a few at a time, so that no picture walks them all.
    for (std::size_t checked = 0; checked < kSweep && !residentIds.empty(); ++checked) {
        if (sweepAt >= residentIds.size())
            sweepAt = 0;
        const auto found = geometries.find(residentIds[sweepAt]);
        if (found->second.mesh) {
            ++sweepAt;
            continue;
        }
        for (const Geometry& level : found->second.levels) {
            if (level.slot)
                slotsFree.push_back(*level.slot);
            if (level.block)
                level.block->Give(level.first, level.vertexCount);
        }
        geometries.erase(found);
        residentIds[sweepAt] = residentIds.back();
        residentIds.pop_back();
    }
    std::erase_if(textures, [](const auto& entry) { return !entry.first; });
    LearnWhatWasHidden();
    sentSoFar = 0;
    // Others draw in between, so nothing is known of the state but the mesh program's own.
    blend = culling = depthWrites = std::nullopt;
    meshState.frontFace = 0;
    calls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);

    const Camera* camera = world.cameras.empty() ? nullptr : world.cameras.begin()->second;
    const Color background = camera ? camera->ClearColor() : backgroundWithoutCamera;
    glClearColor(background.r, background.g, background.b, 1);
    SetDepthWrites(true);
    std::optional<Latest> before = std::exchange(latest, std::nullopt);
    if (!camera) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return {};
    }
    meanwhile = meanwhileGiven;

    const Camera::Sight sight = camera->Seen();
    ConsiderAll(world, sight, scale);
    SendToCard();

    passes.clear();
    PaintResult result;
    Vec2 depths{1e9f, 0};
    for (const Candidate& candidate : seenFromHere) {
        if (!candidate.inView)
            continue;
        Pass pass{candidate.renderer, candidate.depths, candidate.id, candidate.mesh, candidate.bounds};
        depths = {std::min(depths.x, pass.depths.x), std::max(depths.y, pass.depths.y)};
        if (!pass.mesh) {
            passes.push_back(pass);
            continue;
        }
        pass.level = candidate.level;
        // What is not on the card yet was sent above, as far as the budget allowed.
        pass.geometry = candidate.geometry;
        if (!pass.geometry) {
            result.complete = false;
            continue;
        }
        const Materials& materials = pass.mesh->GetMaterials();
        const auto isTransparent = [&](std::size_t slot) { return materials[slot]->blending == Blending::Transparent; };
        for (std::size_t slot = 0; slot < materials.size(); ++slot) {
            if (!materials[slot])
                continue;
            pass.slot = slot;
            pass.transparent = isTransparent(slot);
            pass.coats = 0;
            for (std::size_t next = slot + 1; !pass.transparent && pass.coats < kMostCoats && next < materials.size();
                 ++next) {
                if (!materials[next])
                    continue;
                if (!isTransparent(next))
                    break;
                pass.coatSlots[pass.coats++] = slot = next;
            }
            passes.push_back(pass);
        }
    }
    for (Pass& pass : passes)
        pass.order = pass.Order();
    std::ranges::stable_sort(passes, {}, &Pass::order);

    // The planes hug what is seen, which keeps the depth precise both close up and far away.
    const float nearPlane = std::max(depths.x * 0.9f, Camera::kNearestDepth);
    const Mat4 projection =
        glm::perspectiveLH_NO(glm::radians(camera->FieldOfView()), camera->Aspect(), nearPlane, depths.y * 1.1f);
    const glm::ivec2 corner = glm::round(camera->PixelRect().Min() * scale);
    const glm::ivec2 size = glm::max(glm::round(camera->PixelRect().Size() * scale), 1.0f);
    glViewport(corner.x, corner.y, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(meshProgram);
    SetMatrix(uniforms.projection, projection);
    const Mat4 worldToView = camera->ViewMatrix();
    View view{*camera,
              projection,
              nearPlane,
              corner,
              size,
              target,
              target.ids.id != 0,
              worldToView,
              projection * worldToView,
              sight.position};
    FillRows(passes, view);

    // Of a still picture, what each pass shows and where, so that the next may be drawn only where it changes.
    std::vector<Shown> shown;
    drawnOnly.reset();
    if (scale == 1) {
        for (Pass& pass : passes)
            pass.covered = Covered(pass.bounds, view);
        shown = ShownNow(passes);
        if (holdsLatest && before)
            drawnOnly = ChangedSince(*before, shown, view, background);
        if (drawnOnly && !drawnOnly->Empty() && drawnOnly->min == glm::ivec2(0) && drawnOnly->max == view.size)
            drawnOnly.reset();
    }
    if (drawnOnly) {
        glEnable(GL_SCISSOR_TEST);
        const glm::ivec2 extent = glm::max(drawnOnly->max - drawnOnly->min, 0);
        glScissor(view.corner.x + drawnOnly->min.x, view.corner.y + drawnOnly->min.y, extent.x, extent.y);
        // The clip space of the part drawn, in which what lies outside it is outside the view.
        if (!drawnOnly->Empty()) {
            const Vec2 low = Vec2(drawnOnly->min) / Vec2(view.size) * 2.0f - 1.0f;
            const Vec2 high = Vec2(drawnOnly->max) / Vec2(view.size) * 2.0f - 1.0f;
            for (int axis = 0; axis < 2; ++axis) {
                view.clipToDrawn[axis][axis] = 2 / (high[axis] - low[axis]);
                view.clipToDrawn[3][axis] = -(low[axis] + high[axis]) / (high[axis] - low[axis]);
            }
        }
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (view.numbered) {
        constexpr std::array<GLenum, 2> kBoth{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(kBoth.size(), kBoth.data());
        constexpr std::array<GLuint, 4> kNothing{};
        glClearBufferuiv(GL_COLOR, 1, kNothing.data());
    }
    const auto firstTransparent = std::ranges::find_if(passes, &Pass::transparent);
    DrawOpaque({passes.begin(), firstTransparent}, view, result);
    // What lies behind a transparent pass still shows.
    if (view.numbered)
        glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Their clusters are chosen on several threads, as the opaque passes' are.
    const std::span<const Pass> seenThrough(firstTransparent, passes.end());
    if (throughChoices.size() < seenThrough.size())
        throughChoices.resize(seenThrough.size());
    helpers.ForEach(seenThrough.size(), [&](std::size_t index) {
        throughChoices[index].Clear();
        if (seenThrough[index].mesh && Reaches(seenThrough[index]))
            ChooseTriangles(seenThrough[index], PlacedOf(seenThrough[index], view), nullptr, throughChoices[index]);
    });
    result.triangles += DrawInOrder(seenThrough, throughChoices, view);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    DoMeanwhile();
    if (view.numbered) {
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ReadNumbers(view);

        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    }
    if (scale == 1 && result.complete)
        latest = Latest{view.worldToClip, view.corner, view.size, background, std::move(shown)};
    result.calls = calls;
    result.redrawn = drawnOnly ? drawnOnly->Empty() ? glm::ivec2(0) : drawnOnly->max - drawnOnly->min : view.size;
    return result;
}

bool ScenePainter::Stage(const RenderWorld& world, float scale) {
    const Camera* camera = world.cameras.empty() ? nullptr : world.cameras.begin()->second;
    if (!camera)
        return false;
    ConsiderAll(world, camera->Seen(), scale);
    return SendToCard() > 0;
}

void ScenePainter::ConsiderAll(const RenderWorld& world, const Camera::Sight& sight, float scale) {
    // What each renderer shows of itself from here is worked out on several threads: the renderers, their objects and
    // their meshes lie all over memory, and the walk over them is mostly a wait for it.
    seenFromHere.clear();
    for (const auto& [id, renderer] : world.renderers)
        seenFromHere.push_back({renderer, id});
    constexpr std::size_t kRun = 64;
    helpers.ForEach((seenFromHere.size() + kRun - 1) / kRun, [&](std::size_t run) {
        for (Candidate& candidate :
             std::span(seenFromHere).subspan(run * kRun).first(std::min(kRun, seenFromHere.size() - run * kRun)))
            Consider(candidate, sight, scale);
    });
}

std::size_t ScenePainter::SendToCard() {
    std::size_t sent = 0;
    // The levels to send, each once however many renderers share it, within the budget.
    struct Sending {
        const Mesh* mesh;
        std::size_t level;
        std::pair<std::vector<Vertex>, VertexPlaces> compacted;
    };
    std::vector<Sending> sending;
    std::set<std::pair<std::uint64_t, std::size_t>> chosen;
    for (const Candidate& candidate : seenFromHere) {
        if (!candidate.inView || !candidate.mesh || candidate.geometry)
            continue;
        if (sent > 0 && sent >= kUploadBudget)
            break;
        const Mesh& mesh = candidate.mesh->GetMesh();
        if (chosen.emplace(mesh.InstanceId(), candidate.level).second) {
            sending.push_back({&mesh, candidate.level, {}});
            sent += mesh.Levels()[candidate.level].indices.size();
        }
    }
    // Keeping only the vertices that a level uses walks every vertex of its mesh: that is done on several threads, and
    // only the driver's copies on this one.
    helpers.ForEach(sending.size(), [&](std::size_t index) {
        sending[index].compacted = sending[index].mesh->Compact(sending[index].level);
    });
    for (Sending& each : sending)
        Upload(*each.mesh, each.level, std::move(each.compacted));
    for (Candidate& candidate : seenFromHere)
        if (candidate.inView && candidate.mesh && !candidate.geometry)
            if (const auto found = geometries.find(candidate.mesh->GetMesh().InstanceId());
                found != geometries.end() && found->second.levels[candidate.level].count > 0)
                candidate.geometry = &found->second.levels[candidate.level];
    return sent;
}

ScenePainter::PixelBox ScenePainter::Covered(const Bounds& box, const View& view) {
    Vec2 low(2), high(-2);
    for (const Vec3 corner : box.Corners()) {
        const glm::vec4 clip = view.worldToClip * glm::vec4(corner, 1);
        if (clip.w <= Camera::kNearestDepth)
            return {glm::ivec2(0), view.size};
        const Vec2 at = glm::clamp(Vec2(clip) / clip.w, -2.0f, 2.0f);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    // A pixel more each way for the rounding of where an edge falls.
    const Vec2 size(view.size);
    return {glm::clamp(glm::ivec2(glm::floor((low * 0.5f + 0.5f) * size)) - 1, glm::ivec2(0), view.size),
            glm::clamp(glm::ivec2(glm::ceil((high * 0.5f + 0.5f) * size)) + 1, glm::ivec2(0), view.size)};
}

std::vector<ScenePainter::Shown> ScenePainter::ShownNow(std::span<const Pass> passes) const {
    std::vector<Shown> shown;
    shown.reserve(passes.size());
    for (const Pass& pass : passes) {
        Shown& at = shown.emplace_back(Shown{pass.Key(), pass.geometry, Mat4(1), {}, pass.order, pass.covered});
        if (!pass.mesh)
            continue;
        at.localToWorld = pass.mesh->Owner().LocalToWorld();
        const auto row = static_cast<std::size_t>(pass.rowOverride >= 0 ? pass.rowOverride : *pass.geometry->slot);
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row * kRowTexels), at.row.size(), at.row.begin());
    }
    std::ranges::sort(shown, {}, &Shown::key);
    return shown;
}

ScenePainter::PixelBox ScenePainter::ChangedSince(const Latest& before, std::span<const Shown> now, const View& view,
                                                  Color background) {
    const PixelBox all{glm::ivec2(0), view.size};
    if (before.worldToClip != view.worldToClip || before.corner != view.corner || before.size != view.size ||
        before.background != background)
        return all;
    PixelBox changed;
    auto then = before.passes.begin();
    auto current = now.begin();
    while (then != before.passes.end() || current != now.end()) {
        // What a flat renderer shows is not known here.
        if ((then != before.passes.end() && !then->geometry) || (current != now.end() && !current->geometry))
            return all;
        if (current == now.end() || (then != before.passes.end() && then->key < current->key)) {
            changed.Add((then++)->covered);
        } else if (then == before.passes.end() || current->key < then->key) {
            changed.Add((current++)->covered);
        } else {
            if (!(*then == *current)) {
                changed.Add(then->covered);
                changed.Add(current->covered);
            }
            ++then, ++current;
        }
    }
    return changed;
}

bool ScenePainter::Reaches(const Pass& pass) const {
    return !drawnOnly || drawnOnly->Meets(pass.covered);
}

void ScenePainter::Consider(Candidate& candidate, const Camera::Sight& sight, float scale) const {
    const Bounds bounds = candidate.renderer->WorldBounds();
    candidate.inView = sight.IsInFrustum(bounds);
    if (!candidate.inView)
        return;
    candidate.bounds = bounds;
    candidate.depths = sight.DepthRange(bounds);
    candidate.mesh = dynamic_cast<const MeshRenderer*>(candidate.renderer);
    if (!candidate.mesh)
        return;
    const Vec3 size = glm::abs(candidate.mesh->Owner().WorldScale());
    const bool ghost = scale < 1 && std::ranges::all_of(
                                        candidate.mesh->GetMaterials(),
                                        [](const std::shared_ptr<Material>& material) {
                                            return !material || material->blending == Blending::Transparent;
                                        });
    candidate.level =
        candidate.mesh->GetMesh().LevelFor(sight.PixelSizeAt(candidate.depths.x) * (ghost ? kGhostPixels : 1) /
                                           (scale * std::max({size.x, size.y, size.z})));
    if (const auto found = geometries.find(candidate.mesh->GetMesh().InstanceId());
        found != geometries.end() && found->second.levels[candidate.level].count > 0)
        candidate.geometry = &found->second.levels[candidate.level];
}

ScenePainter::Placed ScenePainter::PlacedOf(const Pass& pass, const View& view) {
    const Mat4& localToWorld = pass.mesh->Owner().LocalToWorld();
    const Mat4 toClip = view.worldToClip * localToWorld;
    return {toClip, Vec3(glm::inverse(localToWorld) * glm::vec4(view.eye, 1)), view.clipToDrawn * toClip};
}

void ScenePainter::DrawOpaque(std::span<const Pass> passes, const View& view, PaintResult& result) {
    placed.resize(passes.size());
    if (choices.size() < passes.size())
        choices.resize(passes.size());
    // A box that reaches the near plane cannot be tested, as it is cut there.
    std::ranges::sort(hidden);
    doubtful.clear();
    // A pass that does not reach the pixels drawn stays as the latest picture found it.
    std::vector<PassKey> stillHidden;
    for (std::size_t index = 0; index < passes.size(); ++index) {
        const bool wasHidden = std::ranges::binary_search(hidden, passes[index].Key());
        if (!Reaches(passes[index])) {
            if (wasHidden)
                stillHidden.push_back(passes[index].Key());
        } else if (wasHidden && passes[index].depths.x > view.nearPlane) {
            doubtful.push_back(index);
        }
    }
    hidden = std::move(stillHidden);
    helpers.ForEach(passes.size(), [&](std::size_t index) {
        placed[index] = PlacedOf(passes[index], view);
        choices[index].Clear();
        if (Reaches(passes[index]) && !std::ranges::binary_search(doubtful, index))
            ChooseTriangles(passes[index], placed[index], nullptr, choices[index]);
    });
    result.triangles += DrawInOrder(passes, choices, view);
    if (doubtful.empty())
        return;

    DoMeanwhile();
    const DepthTiles tiles(view.size, ReadDepth(view), view.target.samples > 0);
    helpers.ForEach(doubtful.size(), [&](std::size_t at) {
        const std::size_t index = doubtful[at];
        // In the mesh's own space, a box turned with its object is tested as it lies rather than by the box around it.
        if (tiles.MayShow(passes[index].mesh->GetMesh().LocalBounds(), placed[index].toClip))
            ChooseTriangles(passes[index], placed[index], &tiles, choices[index]);
    });
    result.triangles += DrawInOrder(passes, choices, view, doubtful);
    for (const std::size_t index : doubtful) {
        if (!choices[index].indices.empty()) {
            // A picture that cannot tell what each pixel shows knows only that the pass may show: it stays as the
            // latest picture that could tell found it, and is drawn only where it may show until one finds it seen.
            if (!view.numbered)
                hidden.push_back(passes[index].Key());
        } else {
            hidden.push_back(passes[index].Key());
            ++result.hidden;
        }
    }
}

void ScenePainter::ChooseTriangles(const Pass& pass, const Placed& at, const DepthTiles* depth, Chosen& into) {
    into.Clear();
    // Outside when every corner lies beyond the same plane of the view.
    const auto outside = [&](const Bounds& box) {
        std::array<glm::vec4, 8> corners;
        for (std::size_t index = 0; const Vec3 corner : box.Corners())
            corners[index++] = at.toDrawn * glm::vec4(corner, 1);
        for (int axis = 0; axis < 3; ++axis)
            for (const float side : {-1.0f, 1.0f})
                if (std::ranges::all_of(corners, [&](const glm::vec4& point) { return side * point[axis] > point.w; }))
                    return true;
        return false;
    };
    const Mesh& mesh = pass.mesh->GetMesh();
    const bool wholly = !depth && [&] {
        for (const Vec3 corner : mesh.LocalBounds().Corners())
            if (const glm::vec4 point = at.toDrawn * glm::vec4(corner, 1);
                !(glm::all(glm::lessThanEqual(glm::abs(Vec3(point)), Vec3(point.w)))))
                return false;
        return true;
    }();
    const IndexSpan indices = mesh.Levels()[pass.level].indices;
    // Against the depth, the box first, as it is quicker, and then the triangles, as it is closer.
    const auto hidden = [&](const MeshCluster& cluster) {
        return depth && (!depth->MayShow(cluster.box, at.toClip) ||
                         !depth->MayShowTriangles(mesh.Vertices(),
                                                  indices.subspan(cluster.first * 3, cluster.count * 3), at.toClip));
    };
    const std::vector<Vertex>& vertices = mesh.Vertices();
    const VertexPlaces& places = pass.geometry->places;
    const GLuint base = pass.geometry->first;
    const auto total = static_cast<std::size_t>(pass.geometry->count);
    for (const MeshCluster& cluster : mesh.Clusters(pass.level)) {
        if (cluster.FacesAway(at.eye) || (!wholly && outside(cluster.box)) || hidden(cluster))
            continue;
        // A cluster that faces the camera as a whole still holds triangles that turn their backs to it, some two in
        // five of those given: the driver would shade their corners and set each up only to drop it. Those that lie
        // near the edge on are left to it, as it tells their way after rounding their corners to its pixels.
        const std::size_t end = std::min(static_cast<std::size_t>(cluster.first + cluster.count) * 3, total);
        for (std::size_t corner = static_cast<std::size_t>(cluster.first) * 3; corner < end; corner += 3) {
            const std::uint32_t a = indices[corner], b = indices[corner + 1], c = indices[corner + 2];
            const Vec3 first = vertices[a].position;
            const Vec3 face = glm::cross(vertices[b].position - first, vertices[c].position - first);
            const Vec3 fromEye = first - at.eye;
            if (const float facing = glm::dot(face, fromEye);
                facing > 0 && facing * facing > kEdgeOn * glm::dot(face, face) * glm::dot(fromEye, fromEye))
                continue;
            into.indices.insert(into.indices.end(), {base + places[a], base + places[b], base + places[c]});
        }
    }
}

std::span<const float> ScenePainter::ReadDepth(const View& view) {
    depths.resize(static_cast<std::size_t>(view.size.x) * static_cast<std::size_t>(view.size.y));
    if (view.target.samples == 0) {
        glReadPixels(view.corner.x, view.corner.y, view.size.x, view.size.y, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depths.data());
        return depths;
    }
    // The samples of a picture with smooth edges cannot be read as they are: each pixel's farthest is drawn into a
    // picture of its own, and that is read.
    if (!farthest || farthest->size != view.target.size) {
        farthest.emplace(view.target.size, gl::Generate(glGenFramebuffers, glDeleteFramebuffers),
                         gl::Generate(glGenRenderbuffers, glDeleteRenderbuffers));
        glBindFramebuffer(GL_FRAMEBUFFER, farthest->framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, farthest->color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_R32F, farthest->size.x, farthest->size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, farthest->color);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, farthest->framebuffer);
    glDisable(GL_DEPTH_TEST);
    SetBlend(false);
    SetCulling(false);
    glUseProgram(farthestProgram);
    glUniform1i(farthestSamples, view.target.samples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, view.target.depth);
    glBindVertexArray(emptyLayout);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glReadPixels(view.corner.x, view.corner.y, view.size.x, view.size.y, GL_RED, GL_FLOAT, depths.data());
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, view.target.framebuffer);
    glEnable(GL_DEPTH_TEST);
    return depths;
}

void ScenePainter::ReadNumbers(const View& view) {
    if (!numbersRead.id)
        numbersRead = gl::Generate(glGenBuffers, glDeleteBuffers);
    pixelsRead = static_cast<std::size_t>(view.size.x) * static_cast<std::size_t>(view.size.y);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, numbersRead);
    // Made anew only when it must grow, as fresh memory costs more than the reading.
    if (pixelsRead > numbersCapacity)
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>((numbersCapacity = pixelsRead) * sizeof(Number)),
                     nullptr, GL_STREAM_READ);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glReadPixels(view.corner.x, view.corner.y, view.size.x, view.size.y, GL_RED_INTEGER, GL_UNSIGNED_SHORT, nullptr);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void ScenePainter::LearnWhatWasHidden() {
    if (pixelsRead == 0)
        return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, numbersRead);
    const auto* numbers = static_cast<const Number*>(glMapBufferRange(
        GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(pixelsRead * sizeof(Number)), GL_MAP_READ_BIT));
    // Unread, everything counts as seen.
    GLuint most = 0;
    for (const auto& [number, key] : numbered)
        most = std::max(most, number);
    std::vector<std::uint8_t> seen(std::size_t{most} + 1, numbers ? 0 : 1);
    if (numbers) {
        // A picture of the window's size holds a million of them, read in runs on several threads.
        constexpr std::size_t kRun = std::size_t{1} << 16;
        const std::span<const Number> all(numbers, pixelsRead);
        std::vector<std::vector<std::uint8_t>> seenInRun((all.size() + kRun - 1) / kRun, seen);
        helpers.ForEach(seenInRun.size(), [&](std::size_t run) {
            std::vector<std::uint8_t>& into = seenInRun[run];
            GLuint last = 0;
            for (const Number number : all.subspan(run * kRun).first(std::min(kRun, all.size() - run * kRun)))
                if (number != last && number < into.size())
                    into[last = number] = 1;
        });
        for (const std::vector<std::uint8_t>& run : seenInRun)
            for (std::size_t number = 0; number < seen.size(); ++number)
                seen[number] |= run[number];
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    for (const auto& [number, key] : numbered)
        if (!seen[number])
            hidden.push_back(key);
    numbered.clear();
    pixelsRead = 0;
}

void ScenePainter::SetStateFor(const Pass& pass) {
    SetBlend(pass.transparent);
    SetCulling(pass.mesh);
    SetDepthWrites(!pass.transparent);
}

void ScenePainter::SetBlend(bool on) {
    if (std::exchange(blend, on) != on)
        (on ? glEnable : glDisable)(GL_BLEND);
}

void ScenePainter::SetCulling(bool on) {
    if (std::exchange(culling, on) != on)
        (on ? glEnable : glDisable)(GL_CULL_FACE);
}

void ScenePainter::SetDepthWrites(bool on) {
    if (std::exchange(depthWrites, on) != on)
        glDepthMask(on);
}

void ScenePainter::Send(std::span<Chosen* const> chosen) {
    std::size_t count = 0;
    for (const Chosen* each : chosen)
        count += each->indices.size();
    if (count == 0)
        return;
    glBindVertexArray(emptyLayout);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sentIndices);
    // Grown, the room starts afresh: what was drawn from it before keeps what it had.
    if (sentSoFar + count > sentCapacity) {
        sentCapacity = std::max(2 * sentCapacity, count);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sentCapacity * sizeof(GLuint)), nullptr,
                     GL_STREAM_DRAW);
        sentSoFar = 0;
    }
    sending.clear();
    for (Chosen* each : chosen) {
        each->offset = (sentSoFar + sending.size()) * sizeof(GLuint);
        sending.insert(sending.end(), each->indices.begin(), each->indices.end());
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(sentSoFar * sizeof(GLuint)),
                    static_cast<GLsizeiptr>(count * sizeof(GLuint)), sending.data());
    sentSoFar += count;
    glBindVertexArray(0);
}

std::size_t ScenePainter::DrawInOrder(std::span<const Pass> given, std::span<Chosen> chosen, const View& view,
                                      std::span<const std::size_t> only) {
    if (only.empty()) {
        every.resize(given.size());
        std::iota(every.begin(), every.end(), std::size_t{0});
        only = every;
    }
    std::size_t total = 0;
    toSend.clear();
    for (const std::size_t index : only)
        if (Reaches(given[index]) && !chosen[index].indices.empty()) {
            toSend.push_back(&chosen[index]);
            total += chosen[index].indices.size() / 3;
        }
    Send(toSend);
    std::size_t drawn = 0;
    std::size_t flushedAt = 0;
    // Passes that follow each other in one place and state, their indices sent one after the other, go in one call.
    const Pass* batch = nullptr;
    std::size_t batchOffset = 0, batchIndices = 0;
    const auto close = [&] {
        if (!batch)
            return;
        SetStateFor(*batch);
        DrawIndices(*batch, view.worldToView, batchOffset, batchIndices);
        const std::size_t before = drawn;
        drawn += batchIndices / 3;
        batch = nullptr;
        if ((before * 2 <= total && drawn * 2 > total) || drawn - flushedAt >= kFlushedTriangles) {
            glFlush();
            flushedAt = drawn;
        }
    };
    for (const std::size_t index : only) {
        const Pass& pass = given[index];
        if (!Reaches(pass) || (pass.mesh && chosen[index].indices.empty()))
            continue;
        if (!pass.mesh) {
            close();
            SetStateFor(pass);
            DrawFlat(static_cast<const FlatRenderer&>(*pass.renderer), view.eye, view.worldToClip);
            continue;
        }
        if (batch && Join(*batch, pass) && batchOffset + batchIndices * sizeof(GLuint) == chosen[index].offset) {
            batchIndices += chosen[index].indices.size();
        } else {
            close();
            batch = &pass;
            batchOffset = chosen[index].offset;
            batchIndices = chosen[index].indices.size();
        }
        // A call ends where the driver is flushed.
        const std::size_t sofar = drawn + batchIndices / 3;
        if ((drawn * 2 <= total && sofar * 2 > total) || sofar - flushedAt >= kFlushedTriangles)
            close();
    }
    close();
    return drawn;
}

bool ScenePainter::Join(const Pass& before, const Pass& after) {
    return before.geometry->block == after.geometry->block && before.rowOverride < 0 && after.rowOverride < 0 &&
           before.transparent == after.transparent &&
           before.mesh->Owner().LocalToWorld() == after.mesh->Owner().LocalToWorld();
}

void ScenePainter::FillRows(std::span<Pass> passes, const View& view) {
    // A slot's row that no pass of this picture takes keeps what it had, as nothing reads it; the rows named by passes
    // whose mesh's slot another took follow the slots' anew each picture. Only what changed is sent.
    const std::size_t slotTexels = std::size_t{slotsTaken} * kRowTexels;
    // As the card has it.
    const std::size_t sentTexels = rows.size();
    rows.resize(slotTexels);
    takenIn.resize(slotsTaken, 0);
    ++picture;
    std::size_t changedFrom = rows.size(), changedTo = 0;
    // What each pass is drawn with lies all over memory: it is read on several threads, and only laid in the table on
    // this one.
    texelsOf.resize(passes.size());
    const auto linear = [](Color color) { return glm::pow(Vec3(color.r, color.g, color.b), Vec3(2.2f)); };
    const auto texel = [](glm::vec4 value) { return glm::floatBitsToUint(value); };
    constexpr std::size_t kRun = 64;
    helpers.ForEach((passes.size() + kRun - 1) / kRun, [&](std::size_t run) {
        for (std::size_t index = run * kRun; index < std::min(passes.size(), (run + 1) * kRun); ++index) {
            const Pass& pass = passes[index];
            if (!pass.mesh)
                continue;
            const Materials& materials = pass.mesh->GetMaterials();
            const Material& material = *materials[pass.slot];
            const Color color =
                pass.slot == 0 ? pass.mesh->ColorOverride().value_or(material.GetColor()) : material.GetColor();
            Texels& texels = texelsOf[index];
            texels.slot = pass.geometry->slot;
            texels.row = {};
            texels.row[0] = texel(glm::vec4(linear(color), pass.transparent ? color.a : 1));
            glm::vec4 lits(material.shading == Shading::Lit, 0, 0, static_cast<float>(pass.coats));
            for (std::size_t coat = 0; coat < pass.coats; ++coat) {
                const Material& over = *materials[pass.coatSlots[coat]];
                texels.row[1 + coat] = texel(glm::vec4(linear(over.GetColor()), over.GetColor().a));
                lits[static_cast<int>(coat) + 1] = over.shading == Shading::Lit;
            }
            texels.row[3] = texel(lits);
        }
    });
    for (std::size_t index = 0; index < passes.size(); ++index) {
        Pass& pass = passes[index];
        if (!pass.mesh)
            continue;
        std::array<glm::uvec4, kRowTexels>& texels = texelsOf[index].row;
        std::size_t row = 0;
        if (const std::optional<GLuint> slot = texelsOf[index].slot; slot && takenIn[*slot] != picture) {
            takenIn[*slot] = picture;
            row = *slot;
            pass.rowOverride = -1;
        } else {
            row = rows.size() / kRowTexels;
            rows.resize(rows.size() + kRowTexels);
            pass.rowOverride = static_cast<GLint>(row);
        }
        // A number other than 0 is written where an opaque pass shows.
        // The row's own, so that the table stays as it was while only the camera moves.
        // A pass past the numbers that the picture holds goes without one, and counts as seen.
        if (view.numbered && !pass.transparent && row + 1 <= kMostNumber) {
            numbered.emplace_back(static_cast<GLuint>(row + 1), pass.Key());
            texels[4] = glm::uvec4(static_cast<GLuint>(row + 1), 0, 0, 0);
        }
        const auto at = rows.begin() + static_cast<std::ptrdiff_t>(row * kRowTexels);
        if (!std::equal(texels.begin(), texels.end(), at)) {
            std::ranges::copy(texels, at);
            changedFrom = std::min(changedFrom, row * kRowTexels);
            changedTo = std::max(changedTo, (row + 1) * kRowTexels);
        }
    }
    // The rows named by passes are new each picture: they changed unless they are what was sent.
    const std::span<const glm::uvec4> named = std::span(rows).subspan(slotTexels);
    if (!std::ranges::equal(named, sentOverrides)) {
        sentOverrides.assign(named.begin(), named.end());
        changedFrom = std::min(changedFrom, slotTexels);
        changedTo = rows.size();
    }
    // While only the camera moves, the table stays as it was.
    glBindBuffer(GL_TEXTURE_BUFFER, rowTable);
    if (rows.size() != sentTexels)
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(rows.size() * sizeof(glm::uvec4)), rows.data(),
                     GL_STREAM_DRAW);
    else if (changedFrom < changedTo)
        glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(changedFrom * sizeof(glm::uvec4)),
                        static_cast<GLsizeiptr>((changedTo - changedFrom) * sizeof(glm::uvec4)),
                        rows.data() + changedFrom);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, rowTexture);
    glActiveTexture(GL_TEXTURE0);
}

void ScenePainter::DrawIndices(const Pass& pass, const Mat4& view, std::size_t offset, std::size_t count) {
    const Mat4 toView = view * pass.mesh->Owner().LocalToWorld();
    glUseProgram(meshProgram);
    // The parts of a model share their object's place, so most of this stays as the mesh before had it.
    MeshState& last = meshState;
    if (const GLenum frontFace = glm::determinant(toView) < 0 ? GL_CCW : GL_CW; last.frontFace != frontFace)
        glFrontFace(last.frontFace = frontFace);
    if (last.toView != toView) {
        last.toView = toView;
        const glm::mat3 normalToView = glm::transpose(glm::inverse(glm::mat3(toView)));
        SetMatrix(uniforms.toView, toView);
        glUniformMatrix3fv(uniforms.normalToView, 1, GL_FALSE, glm::value_ptr(normalToView));
    }
    if (last.rowOverride != pass.rowOverride)
        glUniform1i(uniforms.rowOverride, last.rowOverride = pass.rowOverride);
    glBindVertexArray(pass.geometry->block->layout);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
    ++calls;
}

void ScenePainter::DrawFlat(const FlatRenderer& renderer, Vec3 eye, const Mat4& worldToClip) {
    const std::vector<FlatVertex> vertices = renderer.Triangles(eye);
    const Color color = renderer.GetColor();
    glUseProgram(flatProgram);
    SetMatrix(flatToClip, worldToClip);
    glUniform4f(flatColor, color.r, color.g, color.b, color.a);
    BindTexture(renderer.GetTexture() ? *renderer.GetTexture() : white);
    glBindVertexArray(flatGeometry.layout);
    glBindBuffer(GL_ARRAY_BUFFER, flatGeometry.vertices);
    glBufferData(GL_ARRAY_BUFFER, std::ssize(std::as_bytes(std::span(vertices))), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

const ScenePainter::Geometry&
ScenePainter::Upload(const Mesh& mesh, std::size_t level,
                     std::optional<std::pair<std::vector<Vertex>, VertexPlaces>> compacted) {
    Resident& resident = geometries[mesh.InstanceId()];
    if (!resident.mesh) {
        if (resident.levels.empty())
            residentIds.push_back(mesh.InstanceId());
        resident.mesh = mesh;
        resident.levels.resize(mesh.Levels().size());
    }
    Geometry& geometry = resident.levels[level];
    if (geometry.count == 0) {
        if (!compacted)
            compacted = mesh.Compact(level);
        auto& [vertices, places] = *compacted;
        geometry.count = static_cast<GLsizei>(mesh.Levels()[level].indices.size());
        geometry.places = std::move(places);
        if (!slotsFree.empty()) {
            geometry.slot = slotsFree.back();
            slotsFree.pop_back();
        } else if (slotsTaken < kSlots) {
            geometry.slot = slotsTaken++;
        }
        const auto vertexCount = static_cast<GLuint>(vertices.size());
        std::optional<GLuint> first;
        Block* block = nullptr;
        for (const std::unique_ptr<Block>& each : blocks)
            if ((first = each->Take(vertexCount))) {
                block = each.get();
                break;
            }
        if (!block) {
            // A level larger than a block has one of its own.
            auto made = std::make_unique<Block>();
            made->capacity = std::max(kBlockVertices, vertexCount);
            made->free = {{0, made->capacity}};
            made->layout = BindNewLayout();
            made->slots = gl::Generate(glGenBuffers, glDeleteBuffers);
            glBindBuffer(GL_ARRAY_BUFFER, made->slots);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{made->capacity} * sizeof(GLuint)),
                         nullptr, GL_STATIC_DRAW);
            made->vertices = gl::Generate(glGenBuffers, glDeleteBuffers);
            glBindBuffer(GL_ARRAY_BUFFER, made->vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{made->capacity} * sizeof(Vertex)),
                         nullptr, GL_STATIC_DRAW);
            SetMeshAttributes(made->slots, false);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sentIndices);
            glBindVertexArray(0);
            first = made->Take(vertexCount);
            block = made.get();
            blocks.push_back(std::move(made));
        }
        geometry.block = block;
        geometry.first = *first;
        geometry.vertexCount = vertexCount;
        glBindBuffer(GL_ARRAY_BUFFER, block->vertices);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(std::size_t{*first} * sizeof(Vertex)),
                        std::ssize(std::as_bytes(std::span(vertices))), vertices.data());
        // That of the slot, or of none for a pass that names its row.
        const std::vector<GLuint> slots(vertices.size(), geometry.slot.value_or(0));
        glBindBuffer(GL_ARRAY_BUFFER, block->slots);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(std::size_t{*first} * sizeof(GLuint)),
                        std::ssize(std::as_bytes(std::span(slots))), slots.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    return geometry;
}

void ScenePainter::DoMeanwhile() {
    if (!meanwhile)
        return;
    glFlush();
    std::exchange(meanwhile, nullptr)();
}

void ScenePainter::BindTexture(const Texture& texture) {
    gl::Name& name = textures[texture];
    if (name.id == 0) {
        std::vector<Pixel> pixels = texture.image.pixels;
        for (Pixel& pixel : pixels)
            for (std::uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b})
                *channel = static_cast<std::uint8_t>(*channel * pixel.a / 255);
        name = gl::CreateTexture({texture.image.width, texture.image.height}, pixels.data(), GL_LINEAR_MIPMAP_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, name);
}

} // namespace soma

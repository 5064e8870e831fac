#include "engine/render/scene_painter.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace soma {

namespace {

// The position is invariant so that a second pass over a mesh lands on exactly the depth of the first.
constexpr const char* kMeshVertexShader = R"(
uniform mat4 toView, projection;
uniform mat3 normalToView;
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 vertexNormal;
layout(location = 2) in vec3 vertexTint;
layout(location = 3) in float vertexOcclusion;
out vec3 normal, tint;
out float occlusion;
invariant gl_Position;
void main() {
    normal = normalToView * vertexNormal;
    tint = vertexTint;
    occlusion = vertexOcclusion;
    gl_Position = projection * (toView * vec4(position, 1));
})";

// Key, fill and rim light are fixed in view space, so they follow the camera. The sums are in linear light. The baked
// occlusion dims the light that comes from all around (the sky's, the fill and the rim) fully, and the key only in
// part, so that a crease darkens without the model going flat; a mesh without it is open everywhere.
constexpr const char* kMeshFragmentShader = R"(
uniform vec4 color;
uniform float lit;
in vec3 normal, tint;
in float occlusion;
out vec4 result;
const vec3 key = normalize(vec3(-0.45, 0.6, -0.66));
const vec3 fill = normalize(vec3(0.75, -0.2, -0.5));
const vec3 highlight = normalize(key + vec3(0, 0, -1));
void main() {
    vec3 n = normalize(normal);
    float open = clamp(occlusion, 0, 1);
    float soft = (0.15 + 0.05 * n.y + 0.22 * max(dot(n, fill), 0)) * open;
    float direct = 0.74 * max(dot(n, key), 0) * mix(0.45, 1, open);
    float edge = 1 - abs(n.z);
    float rim = 0.22 * edge * edge * edge * open;
    float gloss = 0.08 * pow(max(dot(n, highlight), 0), 28) * mix(0.4, 1, open);
    vec3 shaded = color.rgb * tint * (soft + direct + rim) + gloss;
    result = vec4(pow(mix(color.rgb, shaded, lit), vec3(1 / 2.2)), color.a);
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

void SetAttribute(GLuint location, GLint size, GLenum type, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, type != GL_FLOAT, stride, reinterpret_cast<const void*>(offset));
}

void SetMatrix(GLuint program, const char* name, const Mat4& matrix) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(matrix));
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
    const MeshRenderer* mesh = nullptr;
    std::size_t slot = 0;
    std::size_t level = 0;
    bool transparent = true;

    auto Order() const {
        const float depth = depths.x + depths.y;
        return std::tuple(transparent, transparent ? renderer->SortingOrder() : 0, transparent ? -depth : depth);
    }
};

ScenePainter::ScenePainter()
    : meshProgram(gl::LinkProgram(kMeshVertexShader, kMeshFragmentShader)),
      flatProgram(gl::LinkProgram(kFlatVertexShader, kFlatFragmentShader)),
      flatGeometry{BindNewLayout(), BindNewBuffer(GL_ARRAY_BUFFER, {})} {
    SetAttribute(0, 3, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, position));
    SetAttribute(1, 2, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, uv));
}

PaintResult ScenePainter::Paint(const RenderWorld& world, Color backgroundWithoutCamera) {
    std::erase_if(geometries, [](const auto& entry) { return !entry.first.first; });
    std::erase_if(textures, [](const auto& entry) { return !entry.first; });

    const Camera* camera = world.cameras.empty() ? nullptr : world.cameras.begin()->second;
    const Color background = camera ? camera->ClearColor() : backgroundWithoutCamera;
    glClearColor(background.r, background.g, background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera)
        return {};

    std::vector<Pass> passes;
    PaintResult result;
    std::size_t sent = 0;
    Vec2 depths{1e9f, 0};
    for (const auto& entry : world.renderers) {
        const Bounds bounds = entry.second->WorldBounds();
        if (!camera->IsInFrustum(bounds))
            continue;
        Pass pass{entry.second, camera->DepthRange(bounds), dynamic_cast<const MeshRenderer*>(entry.second)};
        depths = {std::min(depths.x, pass.depths.x), std::max(depths.y, pass.depths.y)};
        if (!pass.mesh) {
            passes.push_back(pass);
            continue;
        }
        const Vec3 scale = glm::abs(pass.mesh->Owner().WorldScale());
        pass.level =
            pass.mesh->GetMesh().LevelFor(camera->PixelSizeAt(pass.depths.x) / std::max({scale.x, scale.y, scale.z}));
        if (!MakeResident(pass.mesh->GetMesh(), pass.level, sent)) {
            result.complete = false;
            continue;
        }
        for (const auto& material : pass.mesh->GetMaterials()) {
            if (material) {
                pass.transparent = material->blending == Blending::Transparent;
                passes.push_back(pass);
                result.triangles += pass.mesh->GetMesh().Levels()[pass.level].indices.size() / 3;
            }
            ++pass.slot;
        }
    }
    std::ranges::stable_sort(passes, {}, &Pass::Order);

    // The planes hug what is seen, which keeps the depth precise both close up and far away.
    const Mat4 projection = glm::perspectiveLH_NO(glm::radians(camera->FieldOfView()), camera->Aspect(),
                                                  std::max(depths.x * 0.9f, Camera::kNearestDepth), depths.y * 1.1f);
    const glm::ivec2 corner = camera->PixelRect().Min();
    const glm::ivec2 size = camera->PixelRect().Size();
    glViewport(corner.x, corner.y, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(meshProgram);
    SetMatrix(meshProgram, "projection", projection);
    for (const Pass& pass : passes)
        Draw(pass, *camera, projection);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return result;
}

void ScenePainter::Draw(const Pass& pass, const Camera& camera, const Mat4& projection) {
    (pass.transparent ? glEnable : glDisable)(GL_BLEND);
    (pass.mesh ? glEnable : glDisable)(GL_CULL_FACE);
    glDepthMask(!pass.transparent);
    if (pass.mesh)
        DrawMesh(pass, camera.ViewMatrix());
    else
        DrawFlat(static_cast<const FlatRenderer&>(*pass.renderer), camera.Owner().Position(),
                 projection * camera.ViewMatrix());
}

void ScenePainter::DrawMesh(const Pass& pass, const Mat4& view) {
    const Material& material = *pass.mesh->GetMaterials()[pass.slot];
    const Color color = pass.slot == 0 ? pass.mesh->ColorOverride().value_or(material.GetColor()) : material.GetColor();
    const Vec3 linear = glm::pow(Vec3(color.r, color.g, color.b), Vec3(2.2f));
    const Mat4 toView = view * pass.mesh->Owner().LocalToWorld();
    const glm::mat3 normalToView = glm::transpose(glm::inverse(glm::mat3(toView)));

    glUseProgram(meshProgram);
    glFrontFace(glm::determinant(toView) < 0 ? GL_CCW : GL_CW);
    SetMatrix(meshProgram, "toView", toView);
    glUniformMatrix3fv(glGetUniformLocation(meshProgram, "normalToView"), 1, GL_FALSE, glm::value_ptr(normalToView));
    glUniform4f(glGetUniformLocation(meshProgram, "color"), linear.r, linear.g, linear.b,
                pass.transparent ? color.a : 1);
    glUniform1f(glGetUniformLocation(meshProgram, "lit"), material.shading == Shading::Lit);
    const Geometry& geometry = Upload(pass.mesh->GetMesh(), pass.level);
    glBindVertexArray(geometry.layout);
    glDrawElements(GL_TRIANGLES, geometry.count, GL_UNSIGNED_INT, nullptr);
}

void ScenePainter::DrawFlat(const FlatRenderer& renderer, Vec3 eye, const Mat4& worldToClip) {
    const std::vector<FlatVertex> vertices = renderer.Triangles(eye);
    const Color color = renderer.GetColor();
    glUseProgram(flatProgram);
    SetMatrix(flatProgram, "worldToClip", worldToClip);
    glUniform4f(glGetUniformLocation(flatProgram, "color"), color.r, color.g, color.b, color.a);
    BindTexture(renderer.GetTexture() ? *renderer.GetTexture() : white);
    glBindVertexArray(flatGeometry.layout);
    glBindBuffer(GL_ARRAY_BUFFER, flatGeometry.vertices);
    glBufferData(GL_ARRAY_BUFFER, std::ssize(std::as_bytes(std::span(vertices))), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

const ScenePainter::Geometry& ScenePainter::Upload(const Mesh& mesh, std::size_t level) {
    Geometry& geometry = geometries[{mesh, level}];
    if (geometry.count == 0) {
        const auto [vertices, indices] = mesh.Compact(level);
        geometry = {BindNewLayout(), BindNewBuffer(GL_ARRAY_BUFFER, std::as_bytes(std::span(vertices))),
                    BindNewBuffer(GL_ELEMENT_ARRAY_BUFFER, std::as_bytes(std::span(indices))),
                    static_cast<GLsizei>(indices.size())};
        SetAttribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
        SetAttribute(1, 3, GL_BYTE, sizeof(Vertex), offsetof(Vertex, packedNormal));
        SetAttribute(2, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, tint));
        SetAttribute(3, 1, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, occlusion));
    }
    return geometry;
}

bool ScenePainter::MakeResident(const Mesh& mesh, std::size_t level, std::size_t& sent) {
    if (const auto found = geometries.find({mesh, level}); found != geometries.end() && found->second.count > 0)
        return true;
    if (sent > 0 && sent >= kUploadBudget)
        return false;
    sent += static_cast<std::size_t>(Upload(mesh, level).count);
    return true;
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

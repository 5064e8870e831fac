/*
 * Draws the finest level of each item's mesh in one flat colour into an offscreen target, and
 * returns how many triangles it submitted. A mesh is uploaded the first time it is drawn and found
 * again by its shared pointer afterwards, which works because a mesh never changes. The uploads
 * stay until the PlainDraw is destroyed, and the window's context must be current from
 * construction to destruction.
 */
#include "engine/render/plain_draw.h"

#include "engine/render/camera.h"
#include "engine/render/gl_objects.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace soma {

namespace {

constexpr const char* kVertexShader = R"(
uniform mat4 toClip;
layout(location = 0) in vec3 position;
void main() { gl_Position = toClip * vec4(position, 1); })";

constexpr const char* kFragmentShader = R"(
out vec4 result;
void main() { result = vec4(0.8, 0.7, 0.6, 1); })";

struct Geometry {
    gl::Name layout;
    gl::Name vertices;
    gl::Name indices;
    GLsizei count = 0;
};

} // namespace

struct PlainDraw::Buffers {
    gl::Name program = gl::LinkProgram(kVertexShader, kFragmentShader);
    // Holding the mesh keeps its address from being reused.
    std::map<std::shared_ptr<const Mesh>, Geometry> meshes;
    // The window has no depth of its own.
    std::optional<gl::Target> target;
};

PlainDraw::PlainDraw() : buffers(std::make_unique<Buffers>()) {}

// Defaulted here, where Buffers is complete, as the unique_ptr needs to delete it.
PlainDraw::~PlainDraw() = default;

std::size_t PlainDraw::Draw(std::span<const Item> items, const Camera& camera) {
    const Mat4 projection = glm::perspectiveLH_NO(glm::radians(camera.FieldOfView()), camera.Aspect(), 0.05f, 10.0f);
    const Mat4 worldToClip = projection * camera.ViewMatrix();
    const glm::ivec2 size = camera.PixelRect().Size();
    if (!buffers->target || buffers->target->size != size)
        buffers->target.emplace(size, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->target->framebuffer);
    glViewport(0, 0, size.x, size.y);
    glClearColor(1, 1, 1, 1);
    // Clearing obeys the depth mask, so with writes left off the old depths would survive.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides of a triangle are drawn, so its winding does not matter here.
    glDisable(GL_CULL_FACE);
    glUseProgram(buffers->program);
    const GLint toClip = glGetUniformLocation(buffers->program, "toClip");
    std::size_t triangles = 0;
    for (const Item& item : items) {
        const Mesh& mesh = *item.mesh;
        Geometry& geometry = buffers->meshes[item.mesh];
        // A count of zero marks an entry that the lookup has just made; no mesh has an empty
        // level.
        if (geometry.count == 0) {
            geometry.layout = gl::Generate(glGenVertexArrays, glDeleteVertexArrays);
            // Bound before the rest, since it records the index buffer and the attribute set
            // below.
            glBindVertexArray(geometry.layout);
            geometry.vertices = gl::Generate(glGenBuffers, glDeleteBuffers);
            glBindBuffer(GL_ARRAY_BUFFER, geometry.vertices);
            glBufferData(GL_ARRAY_BUFFER, std::ssize(std::as_bytes(std::span(mesh.Vertices()))), mesh.Vertices().data(),
                         GL_STATIC_DRAW);
            // Widened to 32 bits even where the mesh keeps 16, to match GL_UNSIGNED_INT in the
            // draw call.
            const std::vector<std::uint32_t> indices = mesh.Levels().front().indices;
            geometry.indices = gl::Generate(glGenBuffers, glDeleteBuffers);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::ssize(std::as_bytes(std::span(indices))), indices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            geometry.count = static_cast<GLsizei>(indices.size());
        }
        glUniformMatrix4fv(toClip, 1, GL_FALSE, glm::value_ptr(worldToClip * item.toWorld));
        glBindVertexArray(geometry.layout);
        glDrawElements(GL_TRIANGLES, geometry.count, GL_UNSIGNED_INT, nullptr);
        // 36 indices add 12 triangles, whether or not they are in view.
        triangles += static_cast<std::size_t>(geometry.count) / 3;
    }
    glDisable(GL_DEPTH_TEST);
    // Returns only once the GPU has finished drawing.
    glFinish();
    return triangles;
}

} // namespace soma

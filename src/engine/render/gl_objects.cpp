/*
 * Wraps OpenGL objects in names that carry the call to delete them, and builds programs, textures
 * and off-screen pictures from these. Textures, buffers and attachments get their id through
 * Generate; programs pair theirs with a delete call directly. All of it needs a current context,
 * and most calls leave what they bound still bound, so a caller binds its own target before it
 * draws. A failed link or an incomplete framebuffer ends in a std::runtime_error.
 */
#include "engine/render/gl_objects.h"

namespace soma::gl {

Name Generate(PFNGLGENBUFFERSPROC generate, PFNGLDELETEBUFFERSPROC remove) {
    GLuint id = 0;
    generate(1, &id);
    return {id, Connection([id, remove] { remove(1, &id); })};
}

Name LinkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint id = glCreateProgram();
    // Owned before anything can throw, so a refused program is deleted on the way out.
    Name program{id, Connection([id] { glDeleteProgram(id); })};
    char messages[3][512] = {};
    for (const auto& [kind, source] :
         {std::pair{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint shader = glCreateShader(kind);
        // GLSL wants the version ahead of any other code, so sources are passed in without one.
        const char* parts[] = {"#version 330 core\n", source};
        glShaderSource(shader, 2, parts, nullptr);
        glCompileShader(shader);
        // The comparison picks the slot: 0 for vertex, 1 for fragment. Compile status is not asked
        // for, as a shader that failed to compile also fails the link.
        glGetShaderInfoLog(shader, sizeof messages[0], nullptr, messages[kind == GL_FRAGMENT_SHADER]);
        glAttachShader(id, shader);
        // Only marks the shader, which lives on while attached to the program.
        glDeleteShader(shader);
    }
    glLinkProgram(id);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    glGetProgramInfoLog(id, sizeof messages[2], nullptr, messages[2]);
    if (!linked)
        throw std::runtime_error(fmt::format("OpenGL refused a shader: {}{}{}", messages[0], messages[1], messages[2]));
    return program;
}

Name CreateTexture(glm::ivec2 size, const void* pixels, GLint filter) {
    Name texture = Generate(glGenTextures, glDeleteTextures);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
    for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        glTexParameteri(GL_TEXTURE_2D, axis, GL_CLAMP_TO_EDGE);
    if (filter == GL_LINEAR_MIPMAP_LINEAR)
        glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

Target::Target(glm::ivec2 size, int samples, bool withIds)
    : size(size), samples(samples), framebuffer(Generate(glGenFramebuffers, glDeleteFramebuffers)) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const auto attach = [&](GLenum format, GLenum attachment) {
        Name buffer = Generate(glGenRenderbuffers, glDeleteRenderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        // With 0 samples this is ordinary storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
        return buffer;
    };
    color = attach(GL_RGBA8, GL_COLOR_ATTACHMENT0);
    if (samples == 0) {
        depth = attach(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    } else {
        depth = Generate(glGenTextures, glDeleteTextures);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depth);
        // Fixed sample locations are required here, because the framebuffer mixes this texture
        // with a colour renderbuffer.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_DEPTH_COMPONENT24, size.x, size.y, GL_TRUE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, depth, 0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    }
    if (withIds && samples == 0)
        ids = attach(GL_R16UI, GL_COLOR_ATTACHMENT1);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(fmt::format("OpenGL cannot draw a picture of {} by {} pixels", size.x, size.y));
}

// Equal rectangles let a multisampled picture be resolved by the same blit. Depth and ids stay
// behind.
void Target::CopyTo(GLuint destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Only for a picture without samples: OpenGL refuses to resolve and resize in one blit.
void Target::StretchTo(GLuint destination, glm::ivec2 destinationSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, destinationSize.x, destinationSize.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

} // namespace soma::gl

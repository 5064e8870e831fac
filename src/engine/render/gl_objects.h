// Owners of OpenGL objects. Private to this folder; the window's context must be current for all their lives.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/signal.h"

#include <epoxy/gl.h>

namespace soma::gl {

struct Name {
    GLuint id = 0;
    Connection deletion;

    operator GLuint() const { return id; }
};

Name Generate(PFNGLGENBUFFERSPROC generate, PFNGLDELETEBUFFERSPROC remove);

// The sources come without their version line. Throws with the compiler's message.
Name LinkProgram(const char* vertexSource, const char* fragmentSource);

// RGBA, clamped and left bound.
Name CreateTexture(glm::ivec2 size, const void* pixels, GLint filter);

// A picture with depth to draw into. With samples it has smooth edges, and its depth is a texture of samples that a
// shader may read. Without, it may have a second colour buffer of unsigned integers, which tells what each pixel shows;
// only the first colour buffer is drawn into until asked.
struct Target {
    Target(glm::ivec2 size, int samples, bool withIds = false);

    void CopyTo(GLuint destination) const;
    // Stretched over a picture of that size, smoothly.
    void StretchTo(GLuint destination, glm::ivec2 destinationSize) const;

    glm::ivec2 size;
    int samples;
    Name framebuffer;
    Name color;
    Name depth;
    // Zero unless asked for; of 16 bits a pixel.
    Name ids;
};

} // namespace soma::gl

// A yardstick for the scene painter: what drawing every triangle of a scene costs without any of its care.
#pragma once

#include "engine/scene/scene.h"

#include <memory>

namespace soma {

class Camera;

// Draws the finest level of every mesh in the scene, one call each, with a shader of one line, into the window's
// framebuffer, and waits until the picture is done. Meshes go to the graphics card on their first draw and stay there
// for the life of this object. Main thread only, with the window's context current.
class PlainDraw {
public:
    PlainDraw();
    ~PlainDraw();

    // Gives the number of triangles drawn.
    std::size_t Draw(Scene& scene, const Camera& camera);

private:
    struct Buffers;

    std::unique_ptr<Buffers> buffers;
};

} // namespace soma

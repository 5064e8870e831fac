// A yardstick for the scene painter: what drawing every triangle of a scene costs without any of its care.
#pragma once

#include "engine/render/mesh.h"

#include <memory>

namespace soma {

class Camera;

// Draws the finest level of each mesh, one call each, with a shader of one line, into a picture of the camera's size
// with a depth, and waits until the picture is done. A mesh goes to the graphics card on its first draw and stays
// there, and alive, for the life of this object. Main thread only, with the window's context current.
class PlainDraw {
public:
    PlainDraw();
    ~PlainDraw();

    struct Item {
        std::shared_ptr<const Mesh> mesh;
        Mat4 toWorld{1};
    };

    // Gives the number of triangles drawn.
    std::size_t Draw(std::span<const Item> items, const Camera& camera);

private:
    struct Buffers;

    std::unique_ptr<Buffers> buffers;
};

} // namespace soma

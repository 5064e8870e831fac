#pragma once

#include "engine/core/geometry.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <span>

namespace soma {

// The depth of a picture, with the farthest of each square of its pixels, to tell quickly whether anything in a box
// could show past what the picture holds. The answer errs only towards showing: a box said to be hidden is hidden at
// every pixel.
class DepthTiles {
public:
    static constexpr int kTile = 4;

    // The depths of the window, from 0 at the near plane to 1 at the far one, a row at a time from the bottom. They
    // must outlive this. Each is of the pixel's middle, or with `anywhere` the farthest of its samples, wherever they
    // lie within it.
    DepthTiles(glm::ivec2 size, std::span<const float> depths, bool anywhere = false);

    // Whether some point of the box could pass a test of less or equal against the depth at its pixel. The box must
    // lie wholly beyond the near plane of the projection.
    bool MayShow(const Bounds& box, const Mat4& worldToClip) const;
    // The same of any of the triangles, each by the box of its pixels, which at the size of a few pixels is close to
    // the triangle itself. They must lie wholly beyond the near plane.
    bool MayShowTriangles(std::span<const Vertex> vertices, IndexSpan corners, const Mat4& worldToClip) const;

private:
    glm::ivec2 size;
    std::span<const float> depths;
    glm::ivec2 tiles;
    std::vector<float> farthest;
    // How far outside the box's picture, in pixels, a point that is drawn may lie.
    float room;
};

} // namespace soma

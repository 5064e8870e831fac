#pragma once

#include "engine/core/geometry.h"

#include <cstdint>
#include <vector>

namespace soma {

// In physical pixels from the top left corner of the window.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

struct OverlayFrame {
    // Premultiplied sRGB as 0xAARRGGBB, top row first, without padding. Valid until the next Paint.
    const std::uint32_t* pixels = nullptr;
    glm::ivec2 size{};
    // What differs from the previous frame; empty when nothing does.
    std::vector<PixelRect> changed;
    // Whether it is known to cover the whole window opaquely, so that the scene need not be drawn.
    bool hidesScene = false;
};

// A picture of the window's size that is laid over the 3D view: the user interface.
class Overlay {
public:
    virtual ~Overlay() = default;

    // Brings the picture up to date. Called once a frame, in the drawing phase, while the graphics driver fills the
    // scene's pixels on threads of its own: it must not use the graphics context.
    virtual OverlayFrame Paint() = 0;
    // What the next Paint will say of hiding the scene.
    virtual bool HidesScene() const { return false; }
};

} // namespace soma

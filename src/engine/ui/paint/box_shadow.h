// The blur of box shadows, which CSS defines as a Gaussian with half the blur radius as its deviation. Private to the
// painting.
#pragma once

#include "engine/core/geometry.h"

#include <array>
#include <compare>

namespace soma::ui {

// What a blurred shadow's coverage depends on, rounded so that boxes of nearly the same shape share one mask.
struct ShadowKey {
    int width = 0;
    int height = 0;
    std::array<float, 8> radii{}; // Across and down, clockwise from the top left.
    float blur = 0;
    bool inset = false;

    static ShadowKey Of(Vec2 size, const std::array<float, 8>& radii, float blur, bool inset);
    auto operator<=>(const ShadowKey&) const = default;
};

// How far the blur reaches beyond the shape, in whole pixels.
int ShadowPadding(float blur);

// Blurs 8-bit coverage in place, treating what lies outside as empty, with three box blurs in each direction.
void BlurCoverage(unsigned char* data, int width, int height, int stride, float blur);

} // namespace soma::ui

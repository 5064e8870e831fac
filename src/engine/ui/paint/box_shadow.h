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

// A rounded box's coverage is alike in every column that no corner's curve reaches, and so is its blur wherever that
// does not reach a curve or the mask's edge; the same holds of rows. So a mask need only be drawn and blurred as long
// as the curves and the blur's reach at both ends, and its middle pixel then stands for all the middle of the whole.
struct MaskSpan {
    // The whole mask's pixels along one axis, the padding included, and those of the one drawn and blurred.
    int whole = 0;
    int reduced = 0;
    // The reduced mask's pixel that stands for the whole's middle: those before it are the whole's first, those after
    // it its last.
    int middle = 0;

    // Where the whole's pixel lies in the reduced mask.
    int Source(int at) const;
};

// Of a shape `size` pixels long, its curves reaching that far in from each end, blurred that much.
MaskSpan ReducedSpan(int size, float startCurve, float endCurve, float blur);

// Fills the whole mask from the reduced one, blurred.
void ExpandCoverage(const unsigned char* reduced, int reducedStride, const MaskSpan& across, const MaskSpan& down,
                    unsigned char* whole, int wholeStride);

// Blurs 8-bit coverage in place, treating what lies outside as empty, with three box blurs in each direction.
void BlurCoverage(unsigned char* data, int width, int height, int stride, float blur);

} // namespace soma::ui

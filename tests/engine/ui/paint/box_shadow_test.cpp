/*
 * Checks the masks behind box shadows: how wide a blur spreads, whether a mask blurred at reduced
 * size and then stretched equals one blurred whole, and which shapes get equal keys. A mask holds
 * one byte of coverage a pixel, in rows of a given stride, with ShadowPadding pixels on each side
 * for the blur to spread into. BoxCoverage draws the sharp shape, BlurCoverage blurs it in place,
 * and ExpandCoverage stretches the reduced result for a byte by byte comparison.
 */
#include "engine/ui/paint/box_shadow.h"

#include <numeric>

namespace soma::ui {
namespace {

TEST(BoxShadow, BlursLikeAGaussianOfHalfTheRadius) {
    for (const float blur : {4.0f, 10.0f, 24.0f}) {
        const int pad = ShadowPadding(blur);
        const int size = 2 * pad + 1, stride = size + 3; // Rows with padding, as image surfaces have.
        std::vector<unsigned char> coverage(static_cast<std::size_t>(stride) * size);
        // A bar across the middle: its blur down the columns shows the kernel with less rounding than a dot would.
        for (int x = 0; x < size; ++x)
            coverage[pad * stride + x] = 255;
        BlurCoverage(coverage.data(), size, size, stride, blur);

        std::vector<double> column;
        for (int y = 0; y < size; ++y)
            column.push_back(coverage[y * stride + pad]);
        // The column's values serve as weights, and y - pad is the distance from the bar, so the
        // sum below is the variance of the kernel.
        const double total = std::accumulate(column.begin(), column.end(), 0.0);
        double variance = 0;
        for (int y = 0; y < size; ++y)
            variance += column[y] * (y - pad) * (y - pad) / total;
        // The root of the variance is the standard deviation: a blur of 24 must give 12, within
        // 1.92.
        EXPECT_NEAR(std::sqrt(variance), blur / 2, blur * 0.08) << blur;
        EXPECT_NEAR(total, 255, 255 * 0.05) << "nothing is lost within the padding, at " << blur;
        for (int y = 0; y < pad; ++y)
            EXPECT_NEAR(column[y], column[size - 1 - y], 1) << "symmetric, at " << blur;
        // This byte follows the end of the bar's own row, where a blur running past the width
        // would leave a trace.
        EXPECT_EQ(coverage[pad * stride + size], 0) << "the row's padding is left alone";
    }
    EXPECT_EQ(ShadowPadding(0.2f), 0);
}

// A rounded box's coverage at 4 by 4 samples a pixel, inside the padding of a mask; the corners across and down,
// clockwise from the top left.
std::vector<unsigned char> BoxCoverage(int width, int height, int pad, const std::array<float, 8>& radii, bool inset,
                                       int stride) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(stride) * (height + 2 * pad));
    const auto inside = [&](float x, float y) {
        x -= pad, y -= pad;
        if (x < 0 || y < 0 || x > width || y > height)
            return false;
        const bool left = x < width / 2.0f, top = y < height / 2.0f;
        // Corners count clockwise from the top left, so the bottom left is 3 and its radii are
        // radii[6] across and radii[7] down.
        const int corner = top ? (left ? 0 : 1) : (left ? 3 : 2);
        const float rx = radii[2 * corner], ry = radii[2 * corner + 1];
        const float cx = left ? rx : width - rx, cy = top ? ry : height - ry;
        // Only the outer quarter around a corner's centre is curved. Square corners leave here
        // too, before the division by their zero radii.
        if ((left ? x >= cx : x <= cx) || (top ? y >= cy : y <= cy) || rx <= 0 || ry <= 0)
            return true;
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
    for (int y = 0; y < height + 2 * pad; ++y)
        for (int x = 0; x < width + 2 * pad; ++x) {
            int samples = 0;
            // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes. Comparing
            // with inset flips the result, so an inset mask covers the outside of the box, its
            // padding included.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    samples += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) != inset;
            // The division rounds down: 8 samples of 16 give 127, and 16 give 255.
            coverage[static_cast<std::size_t>(y) * stride + x] = static_cast<unsigned char>(samples * 255 / 16);
        }
    return coverage;
}

TEST(BoxShadow, AReducedMaskStretchedIsTheWholeMask) {
    struct Case {
        int width, height;
        std::array<float, 8> radii;
        float blur;
        bool inset;
    };
    const Case cases[] = {
        {348, 336, {12, 12, 12, 12, 12, 12, 12, 12}, 16, false},
        {440, 96, {8, 8, 8, 8, 8, 8, 8, 8}, 3, false},
        // Corners of their own, one of them fractional, and none.
        {300, 200, {20.25f, 6, 0, 0, 40, 10, 3, 30}, 10, false},
        {260, 180, {0, 0, 0, 0, 0, 0, 0, 0}, 24, false},
        {250, 240, {16, 16, 16, 16, 16, 16, 16, 16}, 8, true},
        // Too small to reduce across, reduced down.
        {40, 483, {20, 20, 20, 20, 20, 20, 20, 20}, 16, false},
    };
    for (const Case& shape : cases) {
        const int pad = ShadowPadding(shape.blur);
        // Each end takes the larger of its two corners. In the fourth case the left end has
        // max(20.25, 3) = 20.25 and the right one max(0, 40) = 40.
        const MaskSpan across = ReducedSpan(shape.width, std::max(shape.radii[0], shape.radii[6]),
                                            std::max(shape.radii[2], shape.radii[4]), shape.blur);
        const MaskSpan down = ReducedSpan(shape.height, std::max(shape.radii[1], shape.radii[3]),
                                          std::max(shape.radii[5], shape.radii[7]), shape.blur);
        ASSERT_EQ(across.whole, shape.width + 2 * pad);
        ASSERT_EQ(down.whole, shape.height + 2 * pad);
        EXPECT_LT(down.reduced, down.whole) << shape.width << "x" << shape.height;
        // Of the cases, just the one 40 wide is under 100, and it must keep its whole width.
        EXPECT_EQ(across.reduced < across.whole, shape.width > 100) << shape.width << "x" << shape.height;

        // The two strides differ in their padding, so mixing up source and target rows would show.
        const int stride = across.whole + 3, reducedStride = across.reduced + 5;
        std::vector<unsigned char> whole =
            BoxCoverage(shape.width, shape.height, pad, shape.radii, shape.inset, stride);
        BlurCoverage(whole.data(), across.whole, down.whole, stride, shape.blur);
        // The reduced size includes the padding, which is taken off to get the smaller box. Radii
        // and blur stay as they are.
        std::vector<unsigned char> reduced =
            BoxCoverage(across.reduced - 2 * pad, down.reduced - 2 * pad, pad, shape.radii, shape.inset, reducedStride);
        BlurCoverage(reduced.data(), across.reduced, down.reduced, reducedStride, shape.blur);
        // Filled with 7 rather than 0, so that bytes ExpandCoverage does not write can be told
        // from empty coverage.
        std::vector<unsigned char> stretched(whole.size(), 7);
        ExpandCoverage(reduced.data(), reducedStride, across, down, stretched.data(), stride);

        int differing = 0;
        for (int y = 0; y < down.whole; ++y)
            for (int x = 0; x < across.whole; ++x)
                differing += whole[static_cast<std::size_t>(y) * stride + x] !=
                             stretched[static_cast<std::size_t>(y) * stride + x];
        // The match is exact, without a tolerance for rounding.
        EXPECT_EQ(differing, 0) << shape.width << "x" << shape.height << " blurred " << shape.blur;
        EXPECT_EQ(stretched[across.whole], 7) << "the row's padding is left alone";
    }
}

TEST(BoxShadow, ShapesOfNearlyOneSizeShareAMask) {
    const std::array<float, 8> radii{12, 12, 12, 12, 12, 12, 12, 12};
    // Differences of a fraction of a pixel, 100.2 against 99.9 wide and 8.05 against 8 of blur,
    // fall together; a whole pixel of height does not.
    EXPECT_EQ(ShadowKey::Of({100.2f, 40}, radii, 8.05f, false), ShadowKey::Of({99.9f, 40}, radii, 8, false));
    EXPECT_NE(ShadowKey::Of({100, 40}, radii, 8, false), ShadowKey::Of({100, 40}, radii, 8, true));
    EXPECT_NE(ShadowKey::Of({100, 40}, radii, 8, false), ShadowKey::Of({100, 41}, radii, 8, false));
}

} // namespace
} // namespace soma::ui

/*
 * Makes the coverage masks of blurred box shadows. ShadowKey::Of rounds a shape to a key,
 * ReducedSpan finds along each axis how short a mask will do, the caller draws that mask,
 * BlurCoverage blurs it in place and ExpandCoverage then stretches its middle to full length. A
 * blur under half a pixel counts as none in ShadowPadding, ReducedSpan and BlurCoverage, and the
 * three thresholds must agree. BlurReach and BlurCoverage must likewise keep taking their widths
 * from BoxWidths.
 */
#include "engine/ui/paint/box_shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soma::ui {
namespace {

float Quantized(float value) {
    return std::round(value * 4) / 4;
}

// The widths of three boxes whose blurs in turn come nearest to a Gaussian of this deviation.
std::array<int, 3> BoxWidths(float sigma) {
    constexpr int kPasses = 3;
    // The widths are odd so that each box has a centre pixel. A deviation of 5 gives an ideal of
    // 10.05 and a lower width of 9; wide is 1.5, rounds to 2, and the boxes are 9, 9 and 11.
    const float ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const float wide =
        (12 * sigma * sigma - kPasses * lower * lower - 4.0f * kPasses * lower - 3.0f * kPasses) / (-4.0f * lower - 4);
    const int narrowOnes = static_cast<int>(std::lround(wide));
    std::array<int, 3> widths{};
    for (int pass = 0; pass < kPasses; ++pass)
        widths[pass] = pass < narrowOnes ? lower : lower + 2;
    return widths;
}

// One line of samples, `step` bytes apart.
void BlurLine(unsigned char* line, int count, int step, int radius, std::vector<int>& scratch) {
    scratch.resize(count);
    for (int at = 0; at < count; ++at)
        scratch[at] = line[static_cast<std::ptrdiff_t>(at) * step];
    const int width = 2 * radius + 1;
    // The running sum costs the same for any radius: each step adds the sample that enters and
    // drops the one that leaves. Samples past the ends add nothing but still count in the divisor,
    // so coverage fades there.
    int sum = 0;
    for (int at = 0; at < std::min(radius, count); ++at)
        sum += scratch[at];
    for (int at = 0; at < count; ++at) {
        if (at + radius < count)
            sum += scratch[at + radius];
        if (at - radius - 1 >= 0)
            sum -= scratch[at - radius - 1];
        line[static_cast<std::ptrdiff_t>(at) * step] = static_cast<unsigned char>((sum + width / 2) / width);
    }
}

// How far the three box blurs reach together.
int BlurReach(float blur) {
    int reach = 0;
    for (const int box : BoxWidths(blur / 2))
        reach += std::max((box - 1) / 2, 0);
    return reach;
}

} // namespace

// A box of 200.4 by 99.6 with a blur of 10.1 gets the key 200, 100 and 10, since radii and blur go
// to the nearest quarter.
ShadowKey ShadowKey::Of(Vec2 size, const std::array<float, 8>& radii, float blur, bool inset) {
    ShadowKey key{.width = static_cast<int>(std::lround(size.x)),
                  .height = static_cast<int>(std::lround(size.y)),
                  .blur = Quantized(blur),
                  .inset = inset};
    for (std::size_t corner = 0; corner < radii.size(); ++corner)
        key.radii[corner] = Quantized(radii[corner]);
    return key;
}

int ShadowPadding(float blur) {
    // Two deviations hold all but a trace of a shadow that is itself faint.
    return blur < 0.5f ? 0 : static_cast<int>(std::ceil(blur * 1.25f)) + 1;
}

int MaskSpan::Source(int at) const {
    if (at < middle)
        return at;
    const int after = reduced - middle - 1;
    return at >= whole - after ? at - (whole - reduced) : middle;
}

MaskSpan ReducedSpan(int size, float startCurve, float endCurve, float blur) {
    const int pad = ShadowPadding(blur), whole = size + 2 * pad;
    if (blur < 0.5f)
        return {whole, whole, whole};
    // The middle pixel lies further than the blur reaches from either curve, and so from either edge.
    const int start = static_cast<int>(std::ceil(startCurve)), end = static_cast<int>(std::ceil(endCurve));
    const int reach = BlurReach(blur);
    const int reducedSize = start + end + 2 * reach + 3;
    if (reducedSize >= size)
        return {whole, whole, whole};
    // A size of 200 with curves of 8 and a blur of 10 has a pad of 14 and a reach of 13: whole
    // 228, reduced 73, middle 36. Source then keeps 0 to 35, maps 36 to 191 to 36, and 192 to 227
    // to 37 to 72.
    return {whole, reducedSize + 2 * pad, pad + start + reach + 1};
}

void ExpandCoverage(const unsigned char* reduced, int reducedStride, const MaskSpan& across, const MaskSpan& down,
                    unsigned char* whole, int wholeStride) {
    const int before = across.middle, after = across.reduced - across.middle - 1;
    for (int y = 0; y < down.whole; ++y) {
        const unsigned char* from = reduced + static_cast<std::ptrdiff_t>(down.Source(y)) * reducedStride;
        unsigned char* to = whole + static_cast<std::ptrdiff_t>(y) * wholeStride;
        // For an unreduced span middle equals whole and after is -1, so this copy must come before
        // the split one.
        if (across.reduced == across.whole) {
            std::copy_n(from, across.whole, to);
            continue;
        }
        std::copy_n(from, before, to);
        std::fill(to + before, to + across.whole - after, from[across.middle]);
        std::copy_n(from + across.middle + 1, after, to + across.whole - after);
    }
}

void BlurCoverage(unsigned char* data, int width, int height, int stride, float blur) {
    if (blur < 0.5f)
        return;
    std::vector<int> scratch;
    // A box blur splits into rows and columns; a column is a line whose samples lie stride bytes
    // apart.
    for (const int box : BoxWidths(blur / 2)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = 0; y < height; ++y)
            BlurLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            BlurLine(data + x, height, stride, radius, scratch);
    }
}

} // namespace soma::ui

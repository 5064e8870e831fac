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
        const double total = std::accumulate(column.begin(), column.end(), 0.0);
        double variance = 0;
        for (int y = 0; y < size; ++y)
            variance += column[y] * (y - pad) * (y - pad) / total;
        EXPECT_NEAR(std::sqrt(variance), blur / 2, blur * 0.08) << blur;
        EXPECT_NEAR(total, 255, 255 * 0.05) << "nothing is lost within the padding, at " << blur;
        for (int y = 0; y < pad; ++y)
            EXPECT_NEAR(column[y], column[size - 1 - y], 1) << "symmetric, at " << blur;
        EXPECT_EQ(coverage[pad * stride + size], 0) << "the row's padding is left alone";
    }
    EXPECT_EQ(ShadowPadding(0.2f), 0);
}

TEST(BoxShadow, ShapesOfNearlyOneSizeShareAMask) {
    const std::array<float, 8> radii{12, 12, 12, 12, 12, 12, 12, 12};
    EXPECT_EQ(ShadowKey::Of({100.2f, 40}, radii, 8.05f, false), ShadowKey::Of({99.9f, 40}, radii, 8, false));
    EXPECT_NE(ShadowKey::Of({100, 40}, radii, 8, false), ShadowKey::Of({100, 40}, radii, 8, true));
    EXPECT_NE(ShadowKey::Of({100, 40}, radii, 8, false), ShadowKey::Of({100, 41}, radii, 8, false));
}

} // namespace
} // namespace soma::ui

/*
 * Classifies sizes by aspect ratio and by physical or pixel size, with sizes of zero or less
 * handled before any division.
 */
#include "ui/layout_rules.h"

#include <algorithm>
#include <cmath>

namespace soma {
namespace {

constexpr float kTabletDiagonalInches = 7;
constexpr int kTabletShorterSide = 1200;

} // namespace

bool layout_rules::IsLandscape(int width, int height, float threshold) {
    return width > 0 && height > 0 && static_cast<float>(width) / static_cast<float>(height) >= threshold;
}

bool layout_rules::IsSquare(int width, int height, float minimum, float maximum) {
    if (width <= 0 || height <= 0)
        return false;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // With the default bounds, a ratio equal to the maximum counts as landscape and not as square.
    return minimum <= ratio && ratio < maximum;
}

bool orientation::IsTablet(int width, int height, float dpi) {
    if (width <= 0 || height <= 0)
        return false;
    // At 320 dpi, 2000 by 1200 pixels is 6.25 by 3.75 inches, a diagonal of about 7.3, hence a
    // tablet.
    if (dpi > 0)
        return std::hypot(static_cast<float>(width) / dpi, static_cast<float>(height) / dpi) >= kTabletDiagonalInches;
    return std::min(width, height) >= kTabletShorterSide;
}

bool orientation::ShouldLockPortrait(bool mobile, int width, int height, float dpi) {
    if (!mobile)
        return false;
    // A mobile device of unknown size is treated as a phone.
    if (width <= 0 || height <= 0)
        return true;
    return !IsTablet(width, height, dpi);
}

} // namespace soma

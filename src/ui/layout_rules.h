// How the interface adapts to the window's shape: portrait or landscape, nearly square or not, worked by fingers or
// not, and which devices may turn. Pure rules on pixel sizes; the window's size comes from the caller.
#pragma once

#include <glm/vec2.hpp>

namespace soma {

enum class ScreenLayout { Portrait = 0, Landscape = 1 };

// Whether the screens are worked by fingers: a screen that has a touch document then opens that one. Bound where the
// program runs on such a device; without one, the documents of the mouse.
class ITouchDevice {
public:
    virtual ~ITouchDevice() = default;

    // Fingers rather than a mouse: larger taps, other speeds.
    virtual bool UseTouchTuning() const = 0;
};

namespace layout_rules {

// On width / height.
inline constexpr float kLandscapeRatio = 1.15f;
inline constexpr float kSquareMinimum = 0.6f;

bool IsLandscape(int width, int height, float threshold = kLandscapeRatio);
// From the minimum inclusive to the maximum exclusive.
bool IsSquare(int width, int height, float minimum = kSquareMinimum, float maximum = kLandscapeRatio);

inline ScreenLayout LayoutOf(glm::ivec2 size) {
    return IsLandscape(size.x, size.y) ? ScreenLayout::Landscape : ScreenLayout::Portrait;
}
inline bool IsSquareSize(glm::ivec2 size) {
    return IsSquare(size.x, size.y);
}

} // namespace layout_rules

namespace orientation {

// A diagonal of 7 inches by the dpi; without a usable dpi, a shorter side of more than 1199 pixels.
bool IsTablet(int width, int height, float dpi);
// Phones stay upright; desktops and tablets turn freely.
bool ShouldLockPortrait(bool mobile, int width, int height, float dpi);

} // namespace orientation

} // namespace soma

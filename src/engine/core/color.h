/*
 * Builds a colour from a packed integer, swaps its alpha or blends two; these operations return a
 * new value and leave their operands alone.
 */
#pragma once

#include "engine/core/geometry.h"

#include <cstdint>

namespace soma {

// An sRGB colour with straight alpha; every channel from 0 to 1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    // From 0xRRGGBB.
    static constexpr Color FromHex(std::uint32_t rgb, float alpha = 1) {
        // Bits above the lowest 24 are dropped. 0xFF8000 gives r 1, g 128/255 (about 0.502) and b
        // 0.
        return {(rgb >> 16 & 255) / 255.0f, (rgb >> 8 & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kTransparent{0, 0, 0, 0};

// Alpha does not weight the other channels: halfway from kTransparent to kWhite is grey 0.5 with
// alpha 0.5.
constexpr Color Lerp(Color from, Color to, float t) {
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

} // namespace soma

#pragma once

#include "engine/core/color.h"

#include <string_view>

namespace soma {

// The version is a plain decimal, so that it can be compared and reported as a number.
inline constexpr std::string_view kAppVersion = "1.0";
inline constexpr std::string_view kPlatformName = "linux";

double AppVersionNumber();
// The version times a hundred.
int AppVersionCode();

// The colours that code sets; those of the screens are in the style sheets.
namespace palette {

inline constexpr Color kArteryRed = Color::FromHex(0xB41B22);
inline constexpr Color kVeinBlue = Color::FromHex(0x3D75CB);
inline constexpr Color kNerveYellow = Color::FromHex(0xBFA600);
inline constexpr Color kMint{0.52f, 0.82f, 0.65f};
inline constexpr Color kAsh = Color::FromHex(0xB4B4B4);
inline constexpr Color kSilver = Color::FromHex(0xCACACA);
inline constexpr Color kSlate = Color::FromHex(0x616161);
inline constexpr Color kTabText = kBlack;
inline constexpr Color kPebble = Color::FromHex(0xB6B6B6);
inline constexpr Color kStone = Color::FromHex(0x7B7B7B);
inline constexpr Color kMist{0.827f, 0.827f, 0.827f};
inline constexpr Color kClear = kTransparent;
inline constexpr Color kCharcoal{0.11f, 0.11f, 0.11f};
inline constexpr Color kClearCharcoal = kCharcoal.WithAlpha(0);
inline constexpr Color kPearl{0.9f, 0.9f, 0.9f};
inline constexpr Color kGreyBackground = Color::FromHex(0x2C2C2E);
inline constexpr Color kDarkBackground = Color::FromHex(0x111111);
inline constexpr Color kLightBackground = Color::FromHex(0xECF0F3);
inline constexpr Color kButtonFace = Color::FromHex(0xF8F8F8);
inline constexpr Color kButtonHighlight = kWhite;
inline constexpr Color kButtonText = kBlack;
inline constexpr Color kGrey = Color::FromHex(0x808080);
inline constexpr Color kDarkGrey = Color::FromHex(0x4D4D4D);
inline constexpr Color kLightGrey = Color::FromHex(0xD3D3D3);

} // namespace palette

} // namespace soma

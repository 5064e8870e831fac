// The values of an element's style after the cascade: what layout and painting read. Lengths are in style pixels
// (one pixel of a style sheet, before the display scale).
#pragma once

#include "engine/core/color.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace soma::ui {

// A length that may be automatic, absolute or a percentage of the parent's size.
struct Length {
    enum class Unit : std::uint8_t { Auto, Pixels, Percent };

    float value = 0;
    Unit unit = Unit::Auto;

    static constexpr Length Auto() { return {}; }
    static constexpr Length Px(float value) { return {value, Unit::Pixels}; }
    static constexpr Length Percent(float value) { return {value, Unit::Percent}; }

    constexpr bool IsAuto() const { return unit == Unit::Auto; }
    // Against the size that a percentage refers to.
    constexpr float Resolve(float reference) const {
        return unit == Unit::Pixels ? value : unit == Unit::Percent ? value * reference / 100 : 0;
    }
    bool operator==(const Length&) const = default;
};

inline constexpr float kUndefined = std::numeric_limits<float>::quiet_NaN();

enum class Display : std::uint8_t { Flex, None };
enum class Visibility : std::uint8_t { Visible, Hidden };
enum class Overflow : std::uint8_t { Visible, Hidden };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Column, ColumnReverse, Row, RowReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };
enum class Justify : std::uint8_t { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Align : std::uint8_t { Auto, FlexStart, Center, FlexEnd, Stretch, Baseline, SpaceBetween, SpaceAround };
enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class WhiteSpace : std::uint8_t { Normal, NoWrap };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };
enum class FontWeight : std::uint16_t { Regular = 400, Medium = 500, SemiBold = 600, Bold = 700 };
enum class FontStyle : std::uint8_t { Normal, Italic };
enum class ImageFit : std::uint8_t { Contain, Cover, Fill };
enum class CursorKind : std::uint8_t { Auto, Arrow, Pointer, Text, ResizeVertical, ResizeHorizontal, Move };

// One stop of a gradient; position from 0 to 1.
struct GradientStop {
    Color color;
    float position = 0;
    bool operator==(const GradientStop&) const = default;
};

// A linear gradient at an angle in degrees, 180 meaning from top to bottom, as in CSS.
struct Gradient {
    float angle = 180;
    std::vector<GradientStop> stops;
    bool operator==(const Gradient&) const = default;
};

struct Shadow {
    float offsetX = 0;
    float offsetY = 0;
    float blur = 0;
    float spread = 0;
    Color color = kTransparent;
    bool inset = false;
    bool operator==(const Shadow&) const = default;
};

template <class T>
struct Sides {
    T top{};
    T right{};
    T bottom{};
    T left{};
    bool operator==(const Sides&) const = default;
};

// Radii of the four corners, clockwise from the top left.
struct Corners {
    float topLeft = 0;
    float topRight = 0;
    float bottomRight = 0;
    float bottomLeft = 0;
    bool IsZero() const { return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0; }
    bool operator==(const Corners&) const = default;
};

// A property's change that is animated: the property's name as written in a sheet, or "all".
struct TransitionSpec {
    std::string property;
    float duration = 0; // Seconds.
    float delay = 0;
    enum class Easing : std::uint8_t { Linear, Ease, EaseIn, EaseOut, EaseInOut } easing = Easing::Ease;
    bool operator==(const TransitionSpec&) const = default;
};

struct ComputedStyle {
    // Box and flex layout.
    Display display = Display::Flex;
    Position position = Position::Relative;
    Length width, height, minWidth, minHeight, maxWidth, maxHeight;
    Sides<Length> inset{Length::Auto(), Length::Auto(), Length::Auto(), Length::Auto()}; // top, right, bottom, left
    Sides<Length> margin{Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
    Sides<Length> padding{Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
    Sides<float> borderWidth;
    FlexDirection flexDirection = FlexDirection::Column;
    FlexWrap flexWrap = FlexWrap::NoWrap;
    Justify justifyContent = Justify::FlexStart;
    Align alignItems = Align::Stretch;
    Align alignSelf = Align::Auto;
    Align alignContent = Align::FlexStart;
    float flexGrow = 0;
    float flexShrink = 1;
    Length flexBasis;
    float rowGap = 0;
    float columnGap = 0;
    Overflow overflow = Overflow::Visible;

    // Painting.
    Visibility visibility = Visibility::Visible; // Inherited.
    float opacity = 1;
    Color backgroundColor = kTransparent;
    std::shared_ptr<const Gradient> backgroundGradient;
    std::string backgroundImage; // A resource path; empty for none.
    ImageFit backgroundFit = ImageFit::Contain;
    Color imageTint = kWhite; // Multiplies an image's colours.
    Sides<Color> borderColor{kTransparent, kTransparent, kTransparent, kTransparent};
    Corners borderRadius;
    std::vector<Shadow> boxShadow;
    CursorKind cursor = CursorKind::Auto;

    // Transforms, about the centre of the element's box, applied after layout.
    float translateX = 0; // In pixels: the lengths below, resolved by layout against the element's own size.
    float translateY = 0;
    Length translateXLength = Length::Px(0); // As written; a percentage refers to the element's own size.
    Length translateYLength = Length::Px(0);
    float rotate = 0; // Degrees, clockwise.
    float scaleX = 1;
    float scaleY = 1;

    // Text; all inherited.
    Color color = kBlack;
    std::string fontFamily = "Inter";
    float fontSize = 14;
    FontWeight fontWeight = FontWeight::Regular;
    FontStyle fontStyle = FontStyle::Normal;
    float lineHeight = 0; // Pixels; 0 for the font's own.
    float letterSpacing = 0;
    TextAlign textAlign = TextAlign::Left;
    WhiteSpace whiteSpace = WhiteSpace::Normal;
    TextOverflow textOverflow = TextOverflow::Clip; // Not inherited.
    int lineClamp = 0; // With Ellipsis, the most lines a wrapped text shows; 0 for any number. Not inherited.

    std::vector<TransitionSpec> transitions;

    bool operator==(const ComputedStyle&) const = default;
};

} // namespace soma::ui

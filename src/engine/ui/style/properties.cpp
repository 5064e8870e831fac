/*
 * Turns property names and values, as written in a style sheet, into fields of a ComputedStyle,
 * and compares and animates such styles. ApplyProperty looks a name up in a table of appliers,
 * each of which parses its value before it writes, so a bad value changes nothing.
 * InitialStyleUnder gives the style that the values are applied to. For animation, a second table
 * reads and writes properties as AnimatedValue, which Interpolate blends at a progress that Ease
 * can shape. A new field may need a place in both tables, in InitialStyleUnder and in the two
 * comparisons.
 */
#include "engine/ui/style/properties.h"

#include "engine/ui/style/style_values.h"

namespace soma::ui {
namespace {

// One word of a sheet and the value it stands for. Several words may share a value, as "start" and
// "flex-start" do.
template <class T>
struct Keyword {
    std::string_view text;
    T value;
};

// The words must match exactly, including case. The array's length is deduced, so a table can be a
// named constant or be written out in the call.
template <class T, std::size_t N>
bool SetKeyword(T& field, std::string_view value, const Keyword<T> (&keywords)[N]) {
    for (const Keyword<T>& keyword : keywords)
        if (keyword.text == value) {
            field = keyword.value;
            return true;
        }
    return false;
}

// Takes any parser that returns an optional, which lets small parsers such as ParseOpacity add
// their own limits. An empty result leaves the field untouched.
template <class T, class Parser>
bool SetParsed(T& field, std::string_view value, Parser parser) {
    const auto parsed = parser(value);
    if (!parsed)
        return false;
    field = *parsed;
    return true;
}

// One to four values for the sides, clockwise from the top, as CSS spreads them.
template <class T, class Parser>
bool SetSides(Sides<T>& sides, std::string_view value, Parser parser) {
    const auto parts = SplitValue(value);
    if (parts.empty() || parts.size() > 4)
        return false;
    // All parts are parsed before a side is written, so an error in the last one leaves the
    // earlier sides as they were.
    std::vector<T> values;
    for (const std::string_view part : parts) {
        const auto parsed = parser(part);
        if (!parsed)
            return false;
        values.push_back(*parsed);
    }
    // A missing side copies its opposite, or the top if that is missing too: "1px 2px 3px" gives
    // top 1, right 2, bottom 3 and left 2.
    const std::size_t n = values.size();
    sides.top = values[0];
    sides.right = values[n > 1 ? 1 : 0];
    sides.bottom = values[n > 2 ? 2 : 0];
    sides.left = values[n > 3 ? 3 : n > 1 ? 1 : 0];
    return true;
}

// Borrows the spreading of SetSides, with the sides standing for the corners clockwise from the
// top left. "4px 8px" gives 4 to the top left and bottom right, and 8 to the other two.
bool SetCorners(Corners& corners, std::string_view value) {
    Sides<float> sides;
    if (!SetSides(sides, value, ParsePixels))
        return false;
    corners = {sides.top, sides.right, sides.bottom, sides.left};
    return true;
}

// "1px solid #ccc", "none": a width and a colour, in any order, and a style that is always solid.
bool SetBorder(ComputedStyle& style, std::string_view value, std::span<const int> sides) {
    // What the value leaves out falls back to no width and to the text colour. The colour is read
    // at this moment, so a "color" applied afterwards does not change the border.
    float width = 0;
    Color color = style.color;
    if (value != "none")
        for (const std::string_view part : SplitValue(value)) {
            // Each part is tried as a width first, then as a colour, which is why the order of the
            // parts is free. Of two widths or two colours the last one wins, and "solid" alone
            // leaves the width at 0.
            if (const auto pixels = ParsePixels(part))
                width = *pixels;
            else if (const auto parsed = ParseColor(part))
                color = *parsed;
            else if (part != "solid")
                return false;
        }
    // The order of both arrays must match kTop, kRight, kBottom and kLeft, which index them below.
    float* widths[] = {&style.borderWidth.top, &style.borderWidth.right, &style.borderWidth.bottom,
                       &style.borderWidth.left};
    Color* colors[] = {&style.borderColor.top, &style.borderColor.right, &style.borderColor.bottom,
                       &style.borderColor.left};
    // Reached only when every part was understood. Just the listed sides are written, so
    // "border-top" after "border" changes one side and keeps the others.
    for (const int side : sides) {
        *widths[side] = width;
        *colors[side] = color;
    }
    return true;
}

// "grow [shrink] [basis]", "none" or "auto".
bool SetFlex(ComputedStyle& style, std::string_view value) {
    // Neither growing nor shrinking: the element keeps the size that its width, height or content
    // gives it.
    if (value == "none") {
        style.flexGrow = 0;
        style.flexShrink = 0;
        style.flexBasis = Length::Auto();
        return true;
    }
    if (value == "auto") {
        style.flexGrow = 1;
        style.flexShrink = 1;
        style.flexBasis = Length::Auto();
        return true;
    }
    const auto parts = SplitValue(value);
    if (parts.empty() || parts.size() > 3)
        return false;
    const auto grow = ParseNumber(parts[0]);
    // The defaults of the short form are those of CSS: "2" means grow 2, shrink 1 and a basis of
    // 0%, so elements share the whole space by their grow factors and not just what their content
    // leaves over. The basis is read only as the third part.
    const auto shrink = parts.size() > 1 ? ParseNumber(parts[1]) : std::optional(1.0f);
    const auto basis = parts.size() > 2 ? ParseLength(parts[2]) : std::optional(Length::Percent(0));
    if (!grow || !shrink || !basis || *grow < 0 || *shrink < 0)
        return false;
    style.flexGrow = *grow;
    style.flexShrink = *shrink;
    style.flexBasis = *basis;
    return true;
}

bool SetGap(ComputedStyle& style, std::string_view value) {
    const auto parts = SplitValue(value);
    if (parts.empty() || parts.size() > 2)
        return false;
    const auto row = ParsePixels(parts[0]);
    // With a single part, back() is that same part, so "8px" sets both gaps, while "8px 4px" sets
    // 8 between rows and 4 between columns.
    const auto column = ParsePixels(parts.back());
    if (!row || !column)
        return false;
    style.rowGap = *row;
    style.columnGap = *column;
    return true;
}

bool SetTranslate(ComputedStyle& style, std::string_view value) {
    const auto parts = SplitValue(value);
    if (parts.empty() || parts.size() > 2)
        return false;
    const auto x = ParseLength(parts[0]);
    // A single value moves along x only, unlike SetScale, where one number serves both axes.
    const auto y = parts.size() > 1 ? ParseLength(parts[1]) : std::optional(Length::Px(0));
    // "auto" is a valid length elsewhere, but gives no distance to move by.
    if (!x || !y || x->IsAuto() || y->IsAuto())
        return false;
    // Kept as written, because a percentage needs the element's own size, which is unknown here;
    // translateX and translateY hold the resolved pixels.
    style.translateXLength = *x;
    style.translateYLength = *y;
    return true;
}

bool SetScale(ComputedStyle& style, std::string_view value) {
    const auto parts = SplitValue(value);
    if (parts.empty() || parts.size() > 2)
        return false;
    const auto x = ParseNumber(parts[0]);
    // One number scales both axes evenly: "2" gives 2 and 2, "2 1" widens only.
    const auto y = ParseNumber(parts.back());
    if (!x || !y)
        return false;
    style.scaleX = *x;
    style.scaleY = *y;
    return true;
}

// A colour, a gradient, an image or "none".
bool SetBackground(ComputedStyle& style, std::string_view value, bool withColor) {
    // The colour is cleared only for "background"; "background-image: none" keeps it.
    if (value == "none") {
        style.backgroundGradient = nullptr;
        style.backgroundImage.clear();
        if (withColor)
            style.backgroundColor = kTransparent;
        return true;
    }
    // Each kind of value writes its own field and leaves the others, so a gradient does not remove
    // a colour or an image set before it.
    if (const auto gradient = ParseGradient(value)) {
        // Held by a shared pointer to const, so copies of the style share one gradient instead of
        // copying its stops.
        style.backgroundGradient = std::make_shared<const Gradient>(*gradient);
        return true;
    }
    if (const auto url = ParseUrl(value)) {
        style.backgroundImage = *url;
        return true;
    }
    // A colour comes last, and "background-image" refuses it.
    return withColor && SetParsed(style.backgroundColor, value, ParseColor);
}

bool SetFontWeight(ComputedStyle& style, std::string_view value) {
    // Only the weights that FontWeight names are accepted, as words or numbers; a value such as
    // "300" is refused and not rounded to the nearest.
    constexpr Keyword<FontWeight> kWeights[] = {
        {"normal", FontWeight::Regular}, {"bold", FontWeight::Bold},    {"400", FontWeight::Regular},
        {"500", FontWeight::Medium},     {"600", FontWeight::SemiBold}, {"700", FontWeight::Bold},
    };
    return SetKeyword(style.fontWeight, value, kWeights);
}

// For the flex factors, which may be 0 but not negative; SetFlex makes the same check for its own
// parts.
std::optional<float> ParseNonNegative(std::string_view value) {
    const auto number = ParseNumber(value);
    return number && *number >= 0 ? number : std::nullopt;
}

// For the font size, where 0 is refused as well.
std::optional<float> ParsePositivePixels(std::string_view value) {
    const auto pixels = ParsePixels(value);
    return pixels && *pixels > 0 ? pixels : std::nullopt;
}

// Out of range numbers are clamped and not refused: "1.5" gives 1 and "-1" gives 0.
std::optional<float> ParseOpacity(std::string_view value) {
    const auto number = ParseNumber(value);
    return number ? std::optional(Clamp01(*number)) : std::nullopt;
}

// Builds one string of family names joined by commas, in the order given, without the quotes that
// a sheet may put around a name.
std::optional<std::string> ParseFamily(std::string_view value) {
    std::string family;
    for (std::string_view part : SplitValue(value, true)) {
        // The size check keeps a lone quote character from giving a negative length. A pair of
        // quotes with nothing between them becomes empty and makes the whole value invalid.
        if (part.size() >= 2 && (part.front() == '"' || part.front() == '\''))
            part = part.substr(1, part.size() - 2);
        if (part.empty())
            return std::nullopt;
        family += family.empty() ? "" : ",";
        family += part;
    }
    if (family.empty())
        return std::nullopt;
    return family;
}

std::optional<float> ParseLineHeight(std::string_view value) {
    // 0 is how ComputedStyle marks the font's own line height.
    return value == "normal" ? std::optional(0.0f) : ParsePixels(value);
}

// Shared by "align-items", "align-self" and "align-content", so each of them accepts every word
// listed here.
constexpr Keyword<Align> kAligns[] = {
    {"auto", Align::Auto},
    {"flex-start", Align::FlexStart},
    {"start", Align::FlexStart},
    {"center", Align::Center},
    {"flex-end", Align::FlexEnd},
    {"end", Align::FlexEnd},
    {"stretch", Align::Stretch},
    {"baseline", Align::Baseline},
    {"space-between", Align::SpaceBetween},
    {"space-around", Align::SpaceAround},
};

// Kept apart from kAligns because the type differs: this one has "space-evenly", but no "stretch",
// "baseline" or "auto".
constexpr Keyword<Justify> kJustifies[] = {
    {"flex-start", Justify::FlexStart},
    {"start", Justify::FlexStart},
    {"center", Justify::Center},
    {"flex-end", Justify::FlexEnd},
    {"end", Justify::FlexEnd},
    {"space-between", Justify::SpaceBetween},
    {"space-around", Justify::SpaceAround},
    {"space-evenly", Justify::SpaceEvenly},
};

// The words are those of CSS. "default" asks for the arrow, while "auto" is a kind of its own and
// the initial value.
constexpr Keyword<CursorKind> kCursors[] = {
    {"auto", CursorKind::Auto},
    {"default", CursorKind::Arrow},
    {"pointer", CursorKind::Pointer},
    {"text", CursorKind::Text},
    {"ns-resize", CursorKind::ResizeVertical},
    {"ew-resize", CursorKind::ResizeHorizontal},
    {"move", CursorKind::Move},
};

// Writes the value into the style, or leaves the style as it was and gives false.
using Applier = bool (*)(ComputedStyle&, std::string_view);

// The applier is a plain function pointer, so the lambdas in the table cannot capture anything;
// all they need comes in as arguments.
struct Property {
    std::string_view name;
    Applier apply;
};

// Indices into the arrays of SetBorder, clockwise from the top.
constexpr int kTop = 0, kRight = 1, kBottom = 2, kLeft = 3;
constexpr int kAllSides[] = {kTop, kRight, kBottom, kLeft};

// clang-format off
const Property kProperties[] = {
    {"display", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.display, v, {Keyword<Display>{"flex", Display::Flex}, {"none", Display::None}}); }},
    {"position", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.position, v, {Keyword<Position>{"relative", Position::Relative},
                                          {"absolute", Position::Absolute}}); }},
    {"width", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.width, v, ParseLength); }},
    {"height", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.height, v, ParseLength); }},
    {"min-width", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.minWidth, v, ParseLength); }},
    {"min-height", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.minHeight, v, ParseLength); }},
    {"max-width", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.maxWidth, v, ParseLength); }},
    {"max-height", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.maxHeight, v, ParseLength); }},
    {"top", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.inset.top, v, ParseLength); }},
    {"right", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.inset.right, v, ParseLength); }},
    {"bottom", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.inset.bottom, v, ParseLength); }},
    {"left", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.inset.left, v, ParseLength); }},
    {"inset", [](ComputedStyle& s, std::string_view v) { return SetSides(s.inset, v, ParseLength); }},
    {"margin", [](ComputedStyle& s, std::string_view v) { return SetSides(s.margin, v, ParseLength); }},
    {"margin-top", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.margin.top, v, ParseLength); }},
    {"margin-right", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.margin.right, v, ParseLength); }},
    {"margin-bottom", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.margin.bottom, v, ParseLength); }},
    {"margin-left", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.margin.left, v, ParseLength); }},
    {"padding", [](ComputedStyle& s, std::string_view v) { return SetSides(s.padding, v, ParseLength); }},
    {"padding-top", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.padding.top, v, ParseLength); }},
    {"padding-right", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.padding.right, v, ParseLength); }},
    {"padding-bottom", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.padding.bottom, v, ParseLength); }},
    {"padding-left", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.padding.left, v, ParseLength); }},
    {"border", [](ComputedStyle& s, std::string_view v) { return SetBorder(s, v, kAllSides); }},
    {"border-top", [](ComputedStyle& s, std::string_view v) { return SetBorder(s, v, std::array{kTop}); }},
    {"border-right", [](ComputedStyle& s, std::string_view v) { return SetBorder(s, v, std::array{kRight}); }},
    {"border-bottom", [](ComputedStyle& s, std::string_view v) { return SetBorder(s, v, std::array{kBottom}); }},
    {"border-left", [](ComputedStyle& s, std::string_view v) { return SetBorder(s, v, std::array{kLeft}); }},
    {"border-width", [](ComputedStyle& s, std::string_view v) { return SetSides(s.borderWidth, v, ParsePixels); }},
    {"border-color", [](ComputedStyle& s, std::string_view v) { return SetSides(s.borderColor, v, ParseColor); }},
    {"border-radius", [](ComputedStyle& s, std::string_view v) { return SetCorners(s.borderRadius, v); }},
    {"border-top-left-radius", [](ComputedStyle& s, std::string_view v) {
        // Changes one corner and keeps the rest, so it has to be applied after "border-radius",
        // which writes all four.
        return SetParsed(s.borderRadius.topLeft, v, ParsePixels); }},
    {"border-top-right-radius", [](ComputedStyle& s, std::string_view v) {
        return SetParsed(s.borderRadius.topRight, v, ParsePixels); }},
    {"border-bottom-right-radius", [](ComputedStyle& s, std::string_view v) {
        return SetParsed(s.borderRadius.bottomRight, v, ParsePixels); }},
    {"border-bottom-left-radius", [](ComputedStyle& s, std::string_view v) {
        return SetParsed(s.borderRadius.bottomLeft, v, ParsePixels); }},
    {"flex-direction", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.flexDirection, v, {Keyword<FlexDirection>{"column", FlexDirection::Column},
            {"column-reverse", FlexDirection::ColumnReverse}, {"row", FlexDirection::Row},
            {"row-reverse", FlexDirection::RowReverse}}); }},
    {"flex-wrap", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.flexWrap, v, {Keyword<FlexWrap>{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap},
            {"wrap-reverse", FlexWrap::WrapReverse}}); }},
    {"justify-content", [](ComputedStyle& s, std::string_view v) { return SetKeyword(s.justifyContent, v, kJustifies); }},
    {"align-items", [](ComputedStyle& s, std::string_view v) { return SetKeyword(s.alignItems, v, kAligns); }},
    {"align-self", [](ComputedStyle& s, std::string_view v) { return SetKeyword(s.alignSelf, v, kAligns); }},
    {"align-content", [](ComputedStyle& s, std::string_view v) { return SetKeyword(s.alignContent, v, kAligns); }},
    {"flex", SetFlex},
    {"flex-grow", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.flexGrow, v, ParseNonNegative); }},
    {"flex-shrink", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.flexShrink, v, ParseNonNegative); }},
    {"flex-basis", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.flexBasis, v, ParseLength); }},
    {"gap", SetGap},
    {"row-gap", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.rowGap, v, ParsePixels); }},
    {"column-gap", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.columnGap, v, ParsePixels); }},
    {"overflow", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.overflow, v, {Keyword<Overflow>{"visible", Overflow::Visible},
                                          {"hidden", Overflow::Hidden}}); }},
    {"visibility", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.visibility, v, {Keyword<Visibility>{"visible", Visibility::Visible},
                                            {"hidden", Visibility::Hidden}}); }},
    {"opacity", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.opacity, v, ParseOpacity); }},
    {"background", [](ComputedStyle& s, std::string_view v) { return SetBackground(s, v, true); }},
    {"background-color", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.backgroundColor, v, ParseColor); }},
    {"background-image", [](ComputedStyle& s, std::string_view v) { return SetBackground(s, v, false); }},
    {"background-size", [](ComputedStyle& s, std::string_view v) {
        // The value is compared as a whole, so "100% 100%" matches only with exactly one space
        // between its parts.
        return SetKeyword(s.backgroundFit, v, {Keyword<ImageFit>{"contain", ImageFit::Contain},
            {"cover", ImageFit::Cover}, {"fill", ImageFit::Fill}, {"100% 100%", ImageFit::Fill}}); }},
    {"image-tint", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.imageTint, v, ParseColor); }},
    {"box-shadow", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.boxShadow, v, ParseShadows); }},
    {"cursor", [](ComputedStyle& s, std::string_view v) { return SetKeyword(s.cursor, v, kCursors); }},
    {"translate", SetTranslate},
    {"rotate", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.rotate, v, ParseAngle); }},
    {"scale", SetScale},
    {"color", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.color, v, ParseColor); }},
    {"font-family", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.fontFamily, v, ParseFamily); }},
    {"font-size", [](ComputedStyle& s, std::string_view v) {
        // Inherited by the elements below through InitialStyleUnder, like the other text
        // properties except "text-overflow" and "line-clamp".
        return SetParsed(s.fontSize, v, ParsePositivePixels); }},
    {"font-weight", SetFontWeight},
    {"font-style", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.fontStyle, v, {Keyword<FontStyle>{"normal", FontStyle::Normal},
                                           {"italic", FontStyle::Italic}}); }},
    {"line-height", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.lineHeight, v, ParseLineHeight); }},
    {"letter-spacing", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.letterSpacing, v, ParsePixels); }},
    {"text-align", [](ComputedStyle& s, std::string_view v) {
        // "start" and "end" are plain synonyms for left and right, whatever direction the text
        // runs in.
        return SetKeyword(s.textAlign, v, {Keyword<TextAlign>{"left", TextAlign::Left},
            {"start", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right},
            {"end", TextAlign::Right}}); }},
    {"white-space", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.whiteSpace, v, {Keyword<WhiteSpace>{"normal", WhiteSpace::Normal},
                                            {"nowrap", WhiteSpace::NoWrap}}); }},
    {"text-overflow", [](ComputedStyle& s, std::string_view v) {
        return SetKeyword(s.textOverflow, v, {Keyword<TextOverflow>{"clip", TextOverflow::Clip},
                                              {"ellipsis", TextOverflow::Ellipsis}}); }},
    {"line-clamp", [](ComputedStyle& s, std::string_view v) {
        // 0 stands for any number of lines, which is why a written 0 is refused below and "none"
        // is the way to say it.
        if (v == "none") { s.lineClamp = 0; return true; }
        const auto lines = ParseNumber(v);
        // Only whole numbers from 1 up: "3" passes, "2.5" and "0" do not.
        if (!lines || *lines < 1 || *lines != std::floor(*lines)) return false;
        s.lineClamp = static_cast<int>(*lines);
        return true; }},
    {"transition", [](ComputedStyle& s, std::string_view v) { return SetParsed(s.transitions, v, ParseTransitions); }},
};
// clang-format on

const Property* Find(std::string_view name) {
    // Built on the first call and kept from then on. Its keys and pointers refer to kProperties,
    // which lives as long as the program, so nothing is copied and the pointers stay valid.
    static const std::unordered_map<std::string_view, const Property*> kByName = [] {
        std::unordered_map<std::string_view, const Property*> byName;
        // emplace keeps the first entry of a name, so a second row with the same name in the table
        // would never be reached.
        for (const Property& property : kProperties)
            byName.emplace(property.name, &property);
        return byName;
    }();
    const auto found = kByName.find(name);
    return found == kByName.end() ? nullptr : found->second;
}

// Each channel is blended on its own, alpha included. ToColor reads the numbers back in the same
// order.
AnimatedValue OfColor(Color color) {
    return {{color.r, color.g, color.b, color.a}};
}

Color ToColor(const AnimatedValue& value) {
    return {value.numbers[0], value.numbers[1], value.numbers[2], value.numbers[3]};
}

// The unit travels with the number, so that Interpolate can tell pixels from percent and does not
// blend one into the other.
AnimatedValue OfLength(Length length) {
    return {{length.value}, static_cast<int>(length.unit)};
}

// The inverse of OfLength. The cast holds for units that OfLength wrote.
Length ToLength(const AnimatedValue& value) {
    return {value.numbers[0], static_cast<Length::Unit>(value.unit)};
}

// clang-format off
const AnimatedProperty kAnimated[] = {
    {"opacity", [](const ComputedStyle& s) { return AnimatedValue{{s.opacity}}; },
        [](ComputedStyle& s, const AnimatedValue& v) { s.opacity = Clamp01(v.numbers[0]); }, false},
    {"background-color", [](const ComputedStyle& s) { return OfColor(s.backgroundColor); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.backgroundColor = ToColor(v); }, false},
    {"color", [](const ComputedStyle& s) { return OfColor(s.color); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.color = ToColor(v); }, false},
    {"border-color", [](const ComputedStyle& s) { return OfColor(s.borderColor.top); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.borderColor = {ToColor(v), ToColor(v), ToColor(v), ToColor(v)}; },
        false},
    {"image-tint", [](const ComputedStyle& s) { return OfColor(s.imageTint); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.imageTint = ToColor(v); }, false},
    {"translate", [](const ComputedStyle& s) {
            // Two units packed into one number, which works because Length::Unit has values from 0
            // to 2, all below 4. Pixels for x and percent for y give 1 * 4 + 2 = 6, and the setter
            // gets them back as 6 / 4 = 1 and 6 % 4 = 2. A change of unit on either axis thus
            // changes the packed unit.
            return AnimatedValue{{s.translateXLength.value, s.translateYLength.value},
                static_cast<int>(s.translateXLength.unit) * 4 + static_cast<int>(s.translateYLength.unit)}; },
        [](ComputedStyle& s, const AnimatedValue& v) {
            s.translateXLength = {v.numbers[0], static_cast<Length::Unit>(v.unit / 4)};
            s.translateYLength = {v.numbers[1], static_cast<Length::Unit>(v.unit % 4)}; }, false},
    {"rotate", [](const ComputedStyle& s) { return AnimatedValue{{s.rotate}}; },
        [](ComputedStyle& s, const AnimatedValue& v) { s.rotate = v.numbers[0]; }, false},
    {"scale", [](const ComputedStyle& s) { return AnimatedValue{{s.scaleX, s.scaleY}}; },
        [](ComputedStyle& s, const AnimatedValue& v) { s.scaleX = v.numbers[0]; s.scaleY = v.numbers[1]; }, false},
    {"width", [](const ComputedStyle& s) { return OfLength(s.width); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.width = ToLength(v); }, true},
    {"height", [](const ComputedStyle& s) { return OfLength(s.height); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.height = ToLength(v); }, true},
    {"top", [](const ComputedStyle& s) { return OfLength(s.inset.top); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.inset.top = ToLength(v); }, true},
    {"right", [](const ComputedStyle& s) { return OfLength(s.inset.right); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.inset.right = ToLength(v); }, true},
    {"bottom", [](const ComputedStyle& s) { return OfLength(s.inset.bottom); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.inset.bottom = ToLength(v); }, true},
    {"left", [](const ComputedStyle& s) { return OfLength(s.inset.left); },
        [](ComputedStyle& s, const AnimatedValue& v) { s.inset.left = ToLength(v); }, true},
};
// clang-format on

} // namespace

// Tells an unknown name from a bad value, since ApplyProperty gives false for both.
bool IsKnownProperty(std::string_view name) {
    return Find(name) != nullptr;
}

// Later calls overwrite earlier ones, so the order of calls decides between a shorthand such as
// "margin" and a single side such as "margin-top".
bool ApplyProperty(ComputedStyle& style, std::string_view name, std::string_view value) {
    const Property* property = Find(name);
    return property && property->apply(style, value);
}

ComputedStyle InitialStyleUnder(const ComputedStyle* parent) {
    // Starts from the defaults, so whatever is not copied below is not inherited. Under a parent
    // with font size 20 and width 100px, the new style has font size 20 and an automatic width.
    ComputedStyle style;
    if (!parent)
        return style;
    style.visibility = parent->visibility;
    // The cursor is inherited along with the text properties, so the children of a clickable
    // element show its pointer too.
    style.cursor = parent->cursor;
    style.color = parent->color;
    style.fontFamily = parent->fontFamily;
    style.fontSize = parent->fontSize;
    style.fontWeight = parent->fontWeight;
    style.fontStyle = parent->fontStyle;
    style.lineHeight = parent->lineHeight;
    style.letterSpacing = parent->letterSpacing;
    style.textAlign = parent->textAlign;
    style.whiteSpace = parent->whiteSpace;
    return style;
}

// True if the two styles differ in a field that can change the size or place of boxes. Font and
// wrapping fields count because they change how large a text measures; text-align and colours do
// not, as they leave the boxes alone. A new field that layout reads has to be added here, or a
// change to it goes unreported.
bool AffectsLayout(const ComputedStyle& a, const ComputedStyle& b) {
    return a.display != b.display || a.position != b.position || a.width != b.width || a.height != b.height ||
           a.minWidth != b.minWidth || a.minHeight != b.minHeight || a.maxWidth != b.maxWidth ||
           a.maxHeight != b.maxHeight || a.inset != b.inset || a.margin != b.margin || a.padding != b.padding ||
           a.borderWidth != b.borderWidth || a.flexDirection != b.flexDirection || a.flexWrap != b.flexWrap ||
           a.justifyContent != b.justifyContent || a.alignItems != b.alignItems || a.alignSelf != b.alignSelf ||
           a.alignContent != b.alignContent || a.flexGrow != b.flexGrow || a.flexShrink != b.flexShrink ||
           a.flexBasis != b.flexBasis || a.rowGap != b.rowGap || a.columnGap != b.columnGap ||
           a.fontFamily != b.fontFamily || a.fontSize != b.fontSize || a.fontWeight != b.fontWeight ||
           a.fontStyle != b.fontStyle || a.lineHeight != b.lineHeight || a.letterSpacing != b.letterSpacing ||
           a.whiteSpace != b.whiteSpace || a.textOverflow != b.textOverflow || a.lineClamp != b.lineClamp;
}

// Covers what changes how an element and its children appear without moving their layout boxes,
// and display, which does both. The translation is compared as written and not in resolved pixels,
// so the answer does not depend on whether layout has resolved it yet.
bool AffectsSubtreeBounds(const ComputedStyle& a, const ComputedStyle& b) {
    return a.translateXLength != b.translateXLength || a.translateYLength != b.translateYLength ||
           a.rotate != b.rotate || a.scaleX != b.scaleX || a.scaleY != b.scaleY || a.opacity != b.opacity ||
           a.visibility != b.visibility || a.overflow != b.overflow || a.boxShadow != b.boxShadow ||
           a.display != b.display;
}

// The rows whose last field is true are width, height and the four insets, which are also the
// animated properties that AffectsLayout compares. The span refers to a constant table and stays
// valid for the whole run.
std::span<const AnimatedProperty> AnimatedProperties() {
    return kAnimated;
}

AnimatedValue Interpolate(const AnimatedValue& from, const AnimatedValue& to, float t) {
    // Pixels and percent, or a length and "auto", have no common scale here, so the old value
    // holds until t reaches 1 and then jumps to the new one.
    if (from.unit != to.unit)
        return t < 1 ? from : to;
    // Starting from the target brings its unit along; the numbers are all replaced. From 100 to
    // 200 at t = 0.25 this gives 125.
    AnimatedValue value = to;
    for (std::size_t index = 0; index < value.numbers.size(); ++index)
        value.numbers[index] = from.numbers[index] + (to.numbers[index] - from.numbers[index]) * t;
    return value;
}

float Ease(TransitionSpec::Easing easing, float t) {
    // Progress before the start or past the end counts as 0 or 1, so callers need not clamp it.
    t = Clamp01(t);
    // Cubic Bézier curves through (0, 0) and (1, 1), solved for x by bisection: exact enough for a frame.
    const auto bezier = [t](float x1, float y1, float x2, float y2) {
        // One coordinate of the curve at parameter s. The end points are 0 and 1, so the term of
        // the first vanishes and that of the last is just s cubed.
        const auto at = [](float p1, float p2, float s) {
            return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
        };
        float low = 0, high = 1;
        // Each step halves the interval, so 24 of them leave about 0.00000006, near the precision
        // of a float. Halving works because x never falls as s grows while both x controls lie
        // between 0 and 1, as they do in the curves below.
        for (int step = 0; step < 24; ++step) {
            // For Ease at t = 0.5, the first middle of 0.5 gives x = 0.3125, which is too small,
            // so the search goes on in the upper half.
            const float middle = (low + high) / 2;
            (at(x1, x2, middle) < t ? low : high) = middle;
        }
        // The parameter found for x gives the eased progress as y; for Ease at t = 0.5 that is
        // about 0.8.
        return at(y1, y2, (low + high) / 2);
    };
    switch (easing) {
    case TransitionSpec::Easing::Linear:
        return t;
    case TransitionSpec::Easing::Ease:
        // These control points are the ones CSS defines for its easing keywords of the same names.
        return bezier(0.25f, 0.1f, 0.25f, 1);
    case TransitionSpec::Easing::EaseIn:
        return bezier(0.42f, 0, 1, 1);
    case TransitionSpec::Easing::EaseOut:
        return bezier(0, 0, 0.58f, 1);
    case TransitionSpec::Easing::EaseInOut:
        return bezier(0.42f, 0, 0.58f, 1);
    }
    // Reached only by a value outside the enumeration, which then runs linearly.
    return t;
}

} // namespace soma::ui

/*
 * Turns the text of CSS values into typed ones, and gives nullopt unless the text is understood as
 * a whole. SplitValue cuts a value into stripped pieces at top-level white space or commas, and
 * Arguments opens name(...) and splits its inside the same way. Lengths, times and angles cut off
 * a unit and leave the rest to ParseNumber, while gradients, shadows and transitions split first
 * and try those small parsers on each piece. The pieces are views into the caller's text, which
 * must outlive them; a url and a transition's property are copied into strings.
 */
#include "engine/ui/style/style_values.h"

#include <charconv>

namespace soma::ui {
namespace {

bool IsSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f';
}

std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A number followed by exactly this unit.
std::optional<float> NumberWithUnit(std::string_view text, std::string_view unit) {
    // Only the end is compared, so what stands before the unit has to be a whole number: "1.5px"
    // leaves "1.5", while "px" leaves nothing and fails in ParseNumber.
    if (!text.ends_with(unit))
        return std::nullopt;
    return ParseNumber(text.substr(0, text.size() - unit.size()));
}

// The arguments of name(...), split at commas.
std::optional<std::vector<std::string_view>> Arguments(std::string_view text, std::string_view name) {
    // The size is tested before the two characters are read, and leaves room for both parentheses:
    // "url()" has 5 characters, just name.size() + 2, and gives an empty list. The character after
    // the name must be the parenthesis, so "rgb" does not match "rgba(...)".
    if (!text.starts_with(name) || text.size() < name.size() + 2 || text[name.size()] != '(' || text.back() != ')')
        return std::nullopt;
    return SplitValue(text.substr(name.size() + 1, text.size() - name.size() - 2), true);
}

std::optional<int> HexDigit(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return std::nullopt;
}

// Takes the digits after the "#". The length is checked first, so the loop never reads past the
// end and makes either 3 or 4 channels.
std::optional<Color> ParseHexColor(std::string_view digits) {
    std::vector<float> channels;
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const std::size_t step = shortForm ? 1 : 2;
    for (std::size_t at = 0; at < digits.size(); at += step) {
        const auto high = HexDigit(digits[at]);
        // With a step of 1 this is the same digit as high, so "f80" reads as "ff8800": the 8
        // becomes 8 * 16 + 8 = 136.
        const auto low = HexDigit(digits[at + step - 1]);
        if (!high || !low)
            return std::nullopt;
        channels.push_back(static_cast<float>(*high * 16 + *low) / 255);
    }
    return Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1};
}

struct NamedColor {
    std::string_view name;
    Color color;
};

// Compared by exact text, so "Red" is not found.
constexpr NamedColor kNamedColors[] = {
    {"transparent", kTransparent},
    {"white", kWhite},
    {"black", kBlack},
    {"red", Color::FromHex(0xFF0000)},
    {"green", Color::FromHex(0x008000)},
    {"blue", Color::FromHex(0x0000FF)},
    {"gray", Color::FromHex(0x808080)},
};

struct NamedEasing {
    std::string_view name;
    TransitionSpec::Easing easing;
};

constexpr NamedEasing kEasings[] = {
    {"linear", TransitionSpec::Easing::Linear},         {"ease", TransitionSpec::Easing::Ease},
    {"ease-in", TransitionSpec::Easing::EaseIn},        {"ease-out", TransitionSpec::Easing::EaseOut},
    {"ease-in-out", TransitionSpec::Easing::EaseInOut},
};

} // namespace

// Goes through the text once, tracking the open quote and the depth of parentheses; a separator
// counts only outside both. With commas, "red, rgb(1, 2, 3)" gives two parts.
std::vector<std::string_view> SplitValue(std::string_view value, bool commas) {
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    // Empty pieces between spaces come from runs of white space and are dropped. Between commas
    // they are kept, so that "a,,b" gives three parts and the parser that reads them fails on the
    // empty one.
    const auto cut = [&](std::size_t end) {
        if (const std::string_view part = Strip(value.substr(start, end - start)); !part.empty() || commas)
            parts.push_back(part);
        start = end + 1;
    };
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char character = value[at];
        if (quote) {
            quote = character == quote ? 0 : quote;
        } else if (character == '"' || character == '\'') {
            quote = character;
        } else if (character == '(') {
            ++depth;
        } else if (character == ')') {
            // Held at 0 after a stray ")", since no later separator would match a negative depth.
            depth = std::max(depth - 1, 0);
        } else if (depth == 0 && (commas ? character == ',' : IsSpace(character))) {
            cut(at);
        }
    }
    cut(value.size());
    // Text with nothing in it has no parts rather than one empty part; a lone comma still gives
    // two.
    if (commas && parts.size() == 1 && parts[0].empty())
        parts.clear();
    return parts;
}

std::optional<float> ParseNumber(std::string_view text) {
    text = Strip(text);
    // from_chars reads a minus sign but not a plus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12px" fails here. The last test turns away "inf"
    // and "nan", which from_chars reads.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Length> ParseLength(std::string_view text) {
    text = Strip(text);
    if (text == "auto")
        return Length::Auto();
    if (const auto percent = NumberWithUnit(text, "%"))
        return Length::Percent(*percent);
    // This also takes a bare 0, which becomes 0 pixels.
    if (const auto pixels = ParsePixels(text))
        return Length::Px(*pixels);
    return std::nullopt;
}

std::optional<float> ParsePixels(std::string_view text) {
    text = Strip(text);
    if (const auto pixels = NumberWithUnit(text, "px"))
        return pixels;
    // Zero alone may go without its unit: "0" passes and "12" does not.
    if (const auto bare = ParseNumber(text); bare && *bare == 0)
        return 0.0f;
    return std::nullopt;
}

std::optional<Color> ParseColor(std::string_view text) {
    text = Strip(text);
    if (text.starts_with('#'))
        return ParseHexColor(text.substr(1));
    for (const NamedColor& named : kNamedColors)
        if (text == named.name)
            return named.color;
    for (const std::string_view function : {"rgba", "rgb"}) {
        const auto arguments = Arguments(text, function);
        if (!arguments)
            continue;
        // The function's name has matched, so a wrong count is final. Either name takes three or
        // four arguments, and alpha stays 1 when it is left out.
        if (arguments->size() != 3 && arguments->size() != 4)
            return std::nullopt;
        std::array<float, 4> channels{0, 0, 0, 1};
        for (std::size_t index = 0; index < arguments->size(); ++index) {
            const auto value = ParseNumber((*arguments)[index]);
            if (!value)
                return std::nullopt;
            // Colours are written from 0 to 255 and alpha from 0 to 1; values outside are clamped,
            // so rgb(300, 51, 0) gives 1, 0.2 and 0.
            channels[index] = index < 3 ? std::clamp(*value, 0.0f, 255.0f) / 255 : Clamp01(*value);
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return std::nullopt;
}

std::optional<float> ParseTime(std::string_view text) {
    text = Strip(text);
    // "150ms" gives 0.15. Negative times are refused in both units, and so is a 0 without a unit.
    if (const auto milliseconds = NumberWithUnit(text, "ms"))
        return *milliseconds >= 0 ? std::optional(*milliseconds / 1000) : std::nullopt;
    if (const auto seconds = NumberWithUnit(text, "s"))
        return *seconds >= 0 ? seconds : std::nullopt;
    return std::nullopt;
}

std::optional<float> ParseAngle(std::string_view text) {
    text = Strip(text);
    if (const auto degrees = NumberWithUnit(text, "deg"))
        return degrees;
    // "0.5turn" gives 180.
    if (const auto turns = NumberWithUnit(text, "turn"))
        return *turns * 360;
    if (const auto bare = ParseNumber(text); bare && *bare == 0)
        return 0.0f;
    return std::nullopt;
}

std::optional<Gradient> ParseGradient(std::string_view text) {
    const auto arguments = Arguments(Strip(text), "linear-gradient");
    if (!arguments || arguments->empty())
        return std::nullopt;
    Gradient gradient;
    std::span<const std::string_view> stops = *arguments;
    constexpr std::pair<std::string_view, float> kSides[] = {
        {"to top", 0}, {"to right", 90}, {"to bottom", 180}, {"to left", 270}};
    // The first argument is a direction only if it reads as an angle or a side. Otherwise it is
    // already the first stop, and the angle keeps the default of Gradient.
    if (const auto angle = ParseAngle(stops.front())) {
        gradient.angle = *angle;
        stops = stops.subspan(1);
    } else if (const auto* side = std::ranges::find(kSides, stops.front(), &std::pair<std::string_view, float>::first);
               side != std::end(kSides)) {
        gradient.angle = side->second;
        stops = stops.subspan(1);
    }
    // At least two stops, which also keeps the division by stops.size() - 1 below from dividing by
    // zero.
    if (stops.size() < 2)
        return std::nullopt;
    for (std::size_t index = 0; index < stops.size(); ++index) {
        // A colour such as "rgb(1, 2, 3)" stays one part, as its spaces are inside parentheses.
        const auto parts = SplitValue(stops[index]);
        if (parts.empty() || parts.size() > 2)
            return std::nullopt;
        const auto color = ParseColor(parts[0]);
        if (!color)
            return std::nullopt;
        // A stop without a position is placed by its index: three stops fall at 0, 0.5 and 1.
        float position = static_cast<float>(index) / static_cast<float>(stops.size() - 1);
        if (parts.size() == 2) {
            const auto length = ParseLength(parts[1]);
            // Only percentages will do; a bare 0 reads as pixels and is refused too.
            if (!length || length->unit != Length::Unit::Percent)
                return std::nullopt;
            position = length->value / 100;
        }
        gradient.stops.push_back({*color, position});
    }
    return gradient;
}

std::optional<std::vector<Shadow>> ParseShadows(std::string_view text) {
    // "none" is a valid, empty list, which the caller can tell from nullopt.
    if (Strip(text) == "none")
        return std::vector<Shadow>{};
    std::vector<Shadow> shadows;
    for (const std::string_view layer : SplitValue(text, true)) {
        Shadow shadow;
        std::vector<float> lengths;
        bool hasColor = false;
        // Parts are told apart by their form, so "inset" and the colour may stand anywhere, while
        // the lengths count in their order. A second colour fits no branch and fails.
        for (const std::string_view part : SplitValue(layer)) {
            if (part == "inset") {
                shadow.inset = true;
            } else if (const auto pixels = ParsePixels(part)) {
                lengths.push_back(*pixels);
            } else if (const auto color = ParseColor(part); color && !hasColor) {
                shadow.color = *color;
                hasColor = true;
            } else {
                return std::nullopt;
            }
        }
        if (lengths.size() < 2 || lengths.size() > 4 || !hasColor)
            return std::nullopt;
        // Blur and spread are 0 when left out: "1px 2px 4px black" gives offsets 1 and 2, blur 4
        // and spread 0.
        lengths.resize(4, 0);
        shadow.offsetX = lengths[0];
        shadow.offsetY = lengths[1];
        shadow.blur = std::max(lengths[2], 0.0f);
        shadow.spread = lengths[3];
        shadows.push_back(shadow);
    }
    if (shadows.empty())
        return std::nullopt;
    return shadows;
}

std::optional<std::string> ParseUrl(std::string_view text) {
    const auto arguments = Arguments(Strip(text), "url");
    // A comma splits an unquoted path into two arguments, so a path with a comma has to be quoted.
    if (!arguments || arguments->size() != 1)
        return std::nullopt;
    std::string_view path = (*arguments)[0];
    if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') && path.back() == path.front())
        path = path.substr(1, path.size() - 2);
    if (path.empty())
        return std::nullopt;
    return std::string(path);
}

std::optional<std::vector<TransitionSpec>> ParseTransitions(std::string_view text) {
    if (Strip(text) == "none")
        return std::vector<TransitionSpec>{};
    std::vector<TransitionSpec> transitions;
    for (const std::string_view item : SplitValue(text, true)) {
        const auto parts = SplitValue(item);
        if (parts.size() < 2)
            return std::nullopt;
        TransitionSpec spec{.property = std::string(parts[0])};
        int times = 0;
        for (const std::string_view part : std::span(parts).subspan(1)) {
            // The first time is the duration and the second the delay, wherever the easing stands:
            // "opacity 0.2s ease-in 50ms" gives 0.2 and 0.05. A third time goes on to the easing
            // names, matches none and fails the whole list.
            if (const auto time = ParseTime(part); time && times < 2) {
                (times++ == 0 ? spec.duration : spec.delay) = *time;
            } else if (const auto* easing = std::ranges::find(kEasings, part, &NamedEasing::name);
                       easing != std::end(kEasings)) {
                spec.easing = easing->easing;
            } else {
                return std::nullopt;
            }
        }
        // "opacity ease" has enough parts to get here, but a duration is required.
        if (times == 0)
            return std::nullopt;
        transitions.push_back(std::move(spec));
    }
    if (transitions.empty())
        return std::nullopt;
    return transitions;
}

} // namespace soma::ui

/*
 * Parses and formats numbers without consulting the locale. The public parsers are instances of
 * one template, which FormatField also uses to read argument indexes. FormatList copies the plain
 * parts of a pattern and hands what stands between braces to FormatField, which picks the argument
 * and, for a number with a format after the colon, calls FormatDigits.
 */
#include "engine/text/numbers.h"

#include "engine/text/text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace soma {

int RoundToInt(double value) {
    using Limits = std::numeric_limits<int>;
    // NaN would pass through the clamp, and casting it or a value out of range to int is
    // undefined, so both are dealt with before the cast.
    return std::isnan(value)
               ? 0
               : static_cast<int>(std::clamp<double>(std::nearbyint(value), Limits::min(), Limits::max()));
}

namespace text {

namespace {

template <class Number>
std::optional<Number> Parse(std::string_view text) {
    text = Trim(text);
    // from_chars takes a minus but no plus. "+-5" keeps its plus and is therefore rejected.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" is caught by the end
    // check. It also reads "inf" and "nan" as doubles.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    return value;
}

std::string FormatDigits(double value, std::string_view digits) {
    if (digits.find_first_not_of("0#.") != digits.npos)
        throw FormatError(fmt::format("Unknown number format '{}'", digits));
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::string_view decimals = digits.substr(std::min(point + 1, digits.size()));
    // The width covers the point and the decimals as well: "00.0#" gives 2 + 2 + 1 = 5, so 1.5
    // becomes "01.50" before the optional zero goes.
    const std::size_t width = std::ranges::count(digits.substr(0, point), '0') + decimals.size() + !decimals.empty();

    std::string number = fmt::format("{:0{}.{}f}", std::abs(value), std::max<std::size_t>(width, 1), decimals.size());
    for (auto optional = std::ranges::count(decimals, '#'); optional > 0 && number.ends_with('0'); --optional)
        number.pop_back();
    if (number.ends_with('.'))
        number.pop_back();
    // The sign is added after padding, so it takes no digit's place: -3 with "00" gives "-03". A
    // value rounded to nothing but zeros loses it: -0.04 with "0.0" gives "0.0".
    return value < 0 && number.find_first_of("123456789") != number.npos ? "-" + number : number;
}

std::string FormatField(std::string_view field, std::initializer_list<FormatArgument> arguments) {
    const std::size_t colon = field.find(':');
    const auto index = Parse<std::size_t>(field.substr(0, colon));
    if (!index || *index >= arguments.size())
        throw FormatError(fmt::format("There is no argument for '{{{}}}'", field));
    // A format after the colon has no effect on a text argument.
    const auto format = [&]<class T>(T value) {
        if constexpr (std::is_arithmetic_v<T>)
            if (colon != field.npos)
                return FormatDigits(static_cast<double>(value), field.substr(colon + 1));
        return fmt::to_string(value);
    };
    return std::visit(format, arguments.begin()[*index]);
}

} // namespace

std::optional<int> ParseInt(std::string_view text) {
    return Parse<int>(text);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return Parse<std::int64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArgument> arguments) {
    std::string result;
    for (std::size_t brace; (brace = pattern.find_first_of("{}")) != pattern.npos;) {
        result.append(pattern.substr(0, brace));
        pattern.remove_prefix(brace);
        // Doubled braces are tested first, so "{{{0}}}" with 7 yields "{", then the field "0",
        // then "}", which makes "{7}".
        if (pattern.starts_with("{{") || pattern.starts_with("}}")) {
            result.push_back(pattern.front());
            pattern.remove_prefix(2);
            continue;
        }
        const std::size_t end = pattern.find('}');
        // An end of 0 is a closing brace that nothing opened.
        if (end == 0 || end == pattern.npos)
            throw FormatError("A brace of the pattern has no partner");
        result.append(FormatField(pattern.substr(1, end - 1), arguments));
        pattern.remove_prefix(end + 1);
    }
    return result.append(pattern);
}

} // namespace text

} // namespace soma

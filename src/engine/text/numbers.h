// Numbers to and from text, always with a decimal point, whatever the user's locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace soma {

// Halves go to the even neighbour. Values beyond the range of an int are clamped to it, and NaN gives 0.
int RoundToInt(double value);

namespace text {

// The whole text must be the number, apart from blanks around it. A sign is allowed; infinity and NaN are not.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

class FormatError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

using FormatArgument = std::variant<std::int64_t, double, std::string_view>;

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArgument> arguments);

// Fills a translated pattern. "{0}" is the first argument; for numbers "{1:00}" gives the least number of digits, and
// "{1:0.0}" or "{1:0.##}" the decimals that are always or possibly shown. "{{" and "}}" are braces. Throws FormatError.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    [[maybe_unused]] const auto convert = []<class T>(const T& value) -> FormatArgument {
        if constexpr (std::is_integral_v<T>)
            return static_cast<std::int64_t>(value);
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<double>(value);
        else
            return std::string_view(value);
    };
    return FormatList(pattern, {convert(args)...});
}

} // namespace text

} // namespace soma

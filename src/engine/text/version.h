#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string_view>

namespace soma {

// major.minor[.build[.revision]]. A number that is left out comes before 0, so 1.2 is older than 1.2.0.
struct Version {
    std::array<int, 4> numbers{-1, -1, -1, -1};

    static std::optional<Version> Parse(std::string_view text);
    auto operator<=>(const Version&) const = default;
};

} // namespace soma

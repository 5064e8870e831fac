/*
 * Reads and writes the words for regions and takes side suffixes off them. Parsing goes through
 * NormalizeKindToken, so "Leg(L)" and "leg" give the same kind.
 */
#include "services/vocabulary/model_kinds.h"

#include "services/vocabulary/layer_codes.h"

#include <algorithm>

namespace soma {

namespace {

constexpr std::array<std::string_view, 6> kKindTokens{"body", "arm", "head", "leg", "neck", "trunk"};
// The suffixes of both sides have this length, in either case, so one cut serves them all.
constexpr std::size_t kSuffixLength = SideSuffix(Side::Right).size();

} // namespace

std::string_view KindToken(ModelKind kind) {
    // The tokens follow the enum, which starts at 1: Arm is 2 and reads index 1.
    return kKindTokens.at(static_cast<std::size_t>(kind) - 1);
}

std::string NormalizeKindToken(std::string_view text) {
    // The view points into the temporary from TrimLower, so it is copied before that string ends.
    return std::string(WithoutSideSuffix(TrimLower(text)));
}

std::optional<ModelKind> TryParseKind(std::string_view text) {
    const auto found = std::ranges::find(kKindTokens, NormalizeKindToken(text));
    if (found == kKindTokens.end())
        return std::nullopt;
    return static_cast<ModelKind>(found - kKindTokens.begin() + 1);
}

ModelKind KindOrAll(std::string_view text) {
    // Unknown text counts as the whole body, which has no sides.
    return TryParseKind(text).value_or(ModelKind::Body);
}

bool IsSidedKind(std::string_view text) {
    return IsSidedKind(KindOrAll(text));
}

std::optional<Side> SideOf(std::string_view text) {
    for (const Side side : kSides)
        if (text.ends_with(SideSuffix(side)))
            return side;
    return std::nullopt;
}

bool HasSideSuffix(std::string_view text) {
    return SideOf(text) || text.ends_with("(R)") || text.ends_with("(L)");
}

std::string_view WithoutSideSuffix(std::string_view text) {
    return HasSideSuffix(text) ? text.substr(0, text.size() - kSuffixLength) : text;
}

} // namespace soma

// The regions of the body that a model can cover, and their sides.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace soma {

enum class ModelKind { Body = 1, Arm, Head, Leg, Neck, Trunk };
enum class Side { Right, Left };

inline constexpr std::array kKindList{ModelKind::Arm, ModelKind::Head, ModelKind::Leg, ModelKind::Trunk};
// What the whole body expands to, in order.
inline constexpr std::array kFullKindList{ModelKind::Arm, ModelKind::Head, ModelKind::Leg, ModelKind::Trunk,
                                          ModelKind::Neck};
inline constexpr std::array kSides{Side::Right, Side::Left};

constexpr bool IsSidedKind(ModelKind kind) {
    return kind == ModelKind::Arm || kind == ModelKind::Leg;
}

// Ends model keys and the names of structures.
constexpr std::string_view SideSuffix(Side side) {
    return side == Side::Right ? "(r)" : "(l)";
}

// Stands in package labels.
constexpr std::string_view SideName(Side side) {
    return side == Side::Right ? "right" : "left";
}

std::string_view KindToken(ModelKind kind);

// Trimmed, in lower case and without a side suffix. The functions after it take a text in this way.
std::string NormalizeKindToken(std::string_view text);
std::optional<ModelKind> TryParseKind(std::string_view text);
ModelKind KindOrAll(std::string_view text);
bool IsSidedKind(std::string_view text);

// The side whose suffix ends the text exactly.
std::optional<Side> SideOf(std::string_view text);

// These two ignore case.
bool HasSideSuffix(std::string_view text);
std::string_view WithoutSideSuffix(std::string_view text);

} // namespace soma

// The values that a style sheet writes: lengths, numbers, colours, times, gradients, shadows. Each parser gives nothing
// for text that is not such a value, so that the caller can name the declaration in its error.
#pragma once

#include "engine/ui/style/computed_style.h"

#include <optional>
#include <string_view>
#include <vector>

namespace soma::ui {

// Splits a value at white space and, with `commas`, at top-level commas instead, keeping parentheses whole.
std::vector<std::string_view> SplitValue(std::string_view value, bool commas = false);

std::optional<float> ParseNumber(std::string_view text);
// "12px", "50%", "auto" and a bare 0.
std::optional<Length> ParseLength(std::string_view text);
// A length in pixels, or a bare 0.
std::optional<float> ParsePixels(std::string_view text);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)", "rgba(r, g, b, a)" and a few names.
std::optional<Color> ParseColor(std::string_view text);
// "0.2s" or "150ms", in seconds.
std::optional<float> ParseTime(std::string_view text);
// "45deg" or "0.5turn", in degrees.
std::optional<float> ParseAngle(std::string_view text);
// linear-gradient([angle | to side,] colour [position%], ...)
std::optional<Gradient> ParseGradient(std::string_view text);
// [inset] x y [blur [spread]] colour, separated by commas; "none" for no shadow.
std::optional<std::vector<Shadow>> ParseShadows(std::string_view text);
// url("path") or url(path).
std::optional<std::string> ParseUrl(std::string_view text);
// property duration [easing] [delay], separated by commas; "none" for no transition.
std::optional<std::vector<TransitionSpec>> ParseTransitions(std::string_view text);

} // namespace soma::ui

// The parser of rich-text markup, apart from the layout so that it can be tested on its own. Private to the painting.
#pragma once

#include "engine/core/color.h"

#include <string>
#include <string_view>
#include <vector>

namespace soma::ui {

// A run of the visible text, by byte offsets, that carries one kind of formatting.
struct RichSpan {
    enum class Kind : std::uint8_t { Bold, Italic, Underline, Strike, Color, Link };

    Kind kind = Kind::Bold;
    std::size_t begin = 0;
    std::size_t end = 0;
    Color color;        // For Color.
    std::string target; // For Link.

    bool operator==(const RichSpan&) const = default;
};

struct RichText {
    std::string visible;
    // In the order in which they were opened, which is also the order in which they nest.
    std::vector<RichSpan> spans;
};

// A tag that is not one of the markup's, or an end tag that closes nothing, stays as text. A tag left open runs to the
// end. "&lt;", "&gt;", "&quot;" and "&amp;" stand for their characters; any other '&' is itself.
RichText ParseRichText(std::string_view markup);

} // namespace soma::ui

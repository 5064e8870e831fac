// Text laid out in lines with a font and its fallbacks. Positions are physical pixels from the layout's top left;
// indices are byte offsets into the text as given (for rich text, into its visible text, without markup).
#pragma once

#include "engine/ui/style/computed_style.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma::ui {

// Rich text is markup of the form <b>, <i>, <u>, <s>, <color=#RRGGBB[AA]>, <link="target"> and <br>, each closed by
// its end tag. These are its escapes, so that text from outside shows as it is.
std::string EscapeRichText(std::string_view text);

struct TextOptions {
    bool rich = false;
    bool password = false; // Shows a bullet for every character.
    // Wraps at this width; unset for one line of any length.
    std::optional<float> wrapWidth;
    // With Ellipsis, a text longer than this many lines (1 without wrapping) ends in "…".
    int maxLines = 0;
    float scale = 1;
};

class TextLayout {
public:
    TextLayout(std::string text, const ComputedStyle& style, const TextOptions& options);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // The size of the ink and line boxes, in physical pixels.
    Vec2 Size() const;
    int LineCount() const;
    float Baseline() const;
    bool IsEllipsized() const;
    // The text without markup.
    const std::string& VisibleText() const;

    // Of a link under the point, its target.
    std::optional<std::string> LinkAt(Vec2 point) const;
    // The nearest place between characters.
    std::size_t IndexAt(Vec2 point) const;
    Rect CaretRect(std::size_t index) const;
    std::vector<Rect> SelectionRects(std::size_t from, std::size_t to) const;
    // The byte index after or before the character at index, by grapheme; by word with `word`.
    std::size_t Next(std::size_t index, bool word = false) const;
    std::size_t Previous(std::size_t index, bool word = false) const;

    // For the canvas.
    void* Native() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace soma::ui

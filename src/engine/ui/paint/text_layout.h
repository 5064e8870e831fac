// Text laid out in lines with a font and its fallbacks. Positions are physical pixels from the layout's top left;
// indices are byte offsets into the text as given (for rich text, into its visible text, without markup). Main thread
// only.
//
// The style's families come first, then DejaVu Sans for what they lack, then the icon font. Icons are drawn with the
// family "Material Icons" set on their element, and the icon's code point as the text ("\ue88a" for home): Inter has
// glyphs of its own in part of the private use area, so an icon's code point in other text may show Inter's glyph. The
// icon's ligature name ("home") gives the same glyph in that family, but measures as a word wherever the font is
// missing; code points are the form to use.
//
// Text is antialiased in grey, hinted slightly (crisp horizontal stems at scale 1) and placed to the subpixel. Lengths
// in the style are scaled by the options' scale.
#pragma once

#include "engine/ui/style/computed_style.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma::ui {

// Rich text is markup of the form <b>, <i>, <u>, <s>, <color=#RRGGBB[AA]>, <link="target"> and <br>, each closed by
// its end tag but <br>. A tag that is not one of these, or an end tag that closes nothing, shows as text; a tag left
// open runs to the end. A link has no look of its own: the markup gives it one. "&lt;", "&gt;", "&quot;" and "&amp;"
// are the escapes that this function writes, so that text from outside shows as it is, in the text or in a link's
// target.
std::string EscapeRichText(std::string_view text);

// With a wrap width the text wraps at it, unless the style says nowrap, and is aligned within it. Its lines are
// ellipsized by the style's text-overflow.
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

    // The size of the line boxes, in physical pixels: the widest line and the height of all.
    Vec2 Size() const;
    // The width of its widest word, in physical pixels: the least width at which it wraps without breaking one.
    float MinContentWidth() const;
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

    // For the canvas: the PangoLayout, and where its origin lies from the layout's top left.
    void* Native() const;
    Vec2 NativeOrigin() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace soma::ui

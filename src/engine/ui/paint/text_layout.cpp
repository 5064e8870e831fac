#include "engine/ui/paint/text_layout.h"

#include "engine/text/text.h"
#include "engine/ui/paint/rich_text.h"

#include <pango/pangocairo.h>

namespace soma::ui {
namespace {

constexpr std::string_view kLineSeparator = "\u2028";
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kBullet = "\u2022";
constexpr std::string_view kIconFamily = "Material Icons";

// Every layout shares one context: grey antialiasing, since the picture is laid over anything; slight hinting, which
// snaps stems to whole pixels vertically and keeps them crisp at scale 1; and unhinted advances placed to the
// subpixel, so that spacing stays even at every size and scale.
PangoContext* SharedContext() {
    static PangoContext* const context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(made, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(made, FALSE);
        return made;
    }();
    return context;
}

// The families as a sheet lists them, then the fallbacks: DejaVu for the scripts Inter lacks, and the icon font for the
// code points that no other font has.
std::string FamilyList(std::string_view families) {
    std::string list;
    for (const std::string& family : text::SplitTrimmed(families, ',')) {
        std::string_view name = family;
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        list.append(name).append(",");
    }
    if (list.empty())
        list = "Inter,";
    return list + "DejaVu Sans," + std::string(kIconFamily);
}

int ToPango(float pixels) {
    return static_cast<int>(std::lround(pixels * PANGO_SCALE));
}

float FromPango(int units) {
    return static_cast<float>(units) / PANGO_SCALE;
}

Rect FromPango(const PangoRectangle& box) {
    return {FromPango(box.x), FromPango(box.y), FromPango(box.width), FromPango(box.height)};
}

PangoAttribute* Ranged(PangoAttribute* attribute, std::size_t begin, std::size_t end) {
    attribute->start_index = static_cast<guint>(begin);
    attribute->end_index = static_cast<guint>(end);
    return attribute;
}

guint16 Channel16(float channel) {
    return static_cast<guint16>(std::lround(Clamp01(channel) * 65535));
}

void AddColor(PangoAttrList* attributes, Color color, std::size_t begin, std::size_t end) {
    pango_attr_list_insert(
        attributes,
        Ranged(pango_attr_foreground_new(Channel16(color.r), Channel16(color.g), Channel16(color.b)), begin, end));
    pango_attr_list_insert(attributes, Ranged(pango_attr_foreground_alpha_new(Channel16(color.a)), begin, end));
}

struct LinkRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string target;
};

} // namespace

struct TextLayout::State {
    std::string visible;
    // Differs from the visible text for passwords and line breaks; then the maps turn a byte offset of one into the
    // offset of the same character boundary in the other (a byte inside a character maps to the character's start).
    std::string shown;
    std::vector<std::uint32_t> visibleToShown;
    std::vector<std::uint32_t> shownToVisible;
    std::vector<LinkRange> links; // In bytes of the shown text.
    float offsetX = 0;            // Where the lines start, when the layout does not align them itself.
    bool ellipsizedByCut = false;
    PangoLayout* layout = nullptr;

    ~State() {
        if (layout)
            g_object_unref(layout);
    }

    std::size_t ToShown(std::size_t index) const {
        index = std::min(index, visible.size());
        return visibleToShown.empty() ? index : visibleToShown[index];
    }
    std::size_t ToVisible(std::size_t index) const {
        index = std::min(index, shown.size());
        return shownToVisible.empty() ? index : shownToVisible[index];
    }

    // Builds the shown text character by character, with the maps when it differs.
    void Show(bool password) {
        const bool differs =
            password || visible.find('\n') != std::string::npos || visible.find('\r') != std::string::npos;
        if (!differs) {
            shown = visible;
            return;
        }
        visibleToShown.assign(visible.size() + 1, 0);
        shownToVisible.clear();
        const char* const start = visible.c_str();
        for (const char* at = start; *at;) {
            const char* const next = g_utf8_next_char(at);
            const std::size_t from = at - start, to = next - start;
            for (std::size_t byte = from; byte < to; ++byte)
                visibleToShown[byte] = static_cast<std::uint32_t>(shown.size());
            const std::string_view character(at, next - at);
            const std::string_view replacement = password                                 ? kBullet
                                                 : character == "\n" || character == "\r" ? kLineSeparator
                                                                                          : character;
            for (std::size_t byte = 0; byte < replacement.size(); ++byte)
                shownToVisible.push_back(static_cast<std::uint32_t>(from));
            shown += replacement;
            at = next;
        }
        visibleToShown[visible.size()] = static_cast<std::uint32_t>(shown.size());
        shownToVisible.push_back(static_cast<std::uint32_t>(visible.size()));
    }

    // Pango ellipsizes the last line that a height allows only when that line's paragraph goes on, and takes no line
    // separator for an end; so the text is cut at the first separator from that line on, and ends in an ellipsis there.
    // The visible text stays whole, and its offsets beyond the cut map to the cut.
    void Ellipsize(int lines) {
        if (pango_layout_get_line_count(layout) > lines) {
            const std::size_t cut =
                shown.find(kLineSeparator, pango_layout_get_line_readonly(layout, lines - 1)->start_index);
            if (cut != std::string::npos) {
                const std::uint32_t visibleCut = shownToVisible[cut];
                shown.resize(cut);
                shown += kEllipsis;
                // The ellipsis stands for the hidden rest, whose end is the text's end.
                shownToVisible.resize(cut);
                shownToVisible.insert(shownToVisible.end(), kEllipsis.size(), visibleCut);
                shownToVisible.push_back(static_cast<std::uint32_t>(visible.size()));
                for (std::uint32_t& index : visibleToShown)
                    index = std::min(index, static_cast<std::uint32_t>(cut));
                pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));
                ellipsizedByCut = true;
            }
        }
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -lines);
    }

    const PangoLogAttr* Attributes(int& count) const { return pango_layout_get_log_attrs_readonly(layout, &count); }

    // The character number of a byte offset of the shown text, and back.
    long CharacterAt(std::size_t index) const { return g_utf8_pointer_to_offset(shown.c_str(), shown.c_str() + index); }
    std::size_t ByteAt(long character) const {
        return g_utf8_offset_to_pointer(shown.c_str(), character) - shown.c_str();
    }
};

TextLayout::TextLayout(std::string text, const ComputedStyle& style, const TextOptions& options)
    : state(std::make_unique<State>()) {
    // Pango needs valid UTF-8 without NUL; a damaged byte or a NUL becomes U+FFFD before anything refers to offsets.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        std::u32string characters = text::Decode(text);
        std::ranges::replace(characters, U'\0', U'\uFFFD');
        text = text::Encode(characters);
    }

    RichText rich;
    if (options.rich)
        rich = ParseRichText(text);
    else
        rich.visible = std::move(text);
    state->visible = std::move(rich.visible);
    state->Show(options.password);

    const float scale = options.scale;
    state->layout = pango_layout_new(SharedContext());
    PangoLayout* const layout = state->layout;

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, FamilyList(style.fontFamily).c_str());
    pango_font_description_set_absolute_size(font, style.fontSize * scale * PANGO_SCALE);
    pango_font_description_set_weight(font, static_cast<PangoWeight>(style.fontWeight));
    pango_font_description_set_style(font,
                                     style.fontStyle == FontStyle::Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    PangoAttrList* attributes = pango_attr_list_new();
    const std::size_t all = state->shown.size();
    AddColor(attributes, style.color, 0, all);
    if (style.letterSpacing != 0)
        pango_attr_list_insert(attributes,
                               Ranged(pango_attr_letter_spacing_new(ToPango(style.letterSpacing * scale)), 0, all));
    if (style.lineHeight > 0)
        pango_attr_list_insert(attributes,
                               Ranged(pango_attr_line_height_new_absolute(ToPango(style.lineHeight * scale)), 0, all));
    const auto bold = static_cast<PangoWeight>(style.fontWeight >= FontWeight::Bold ? 800 : 700);
    for (const RichSpan& span : rich.spans) {
        const std::size_t begin = state->ToShown(span.begin), end = state->ToShown(span.end);
        switch (span.kind) {
        case RichSpan::Kind::Bold:
            pango_attr_list_insert(attributes, Ranged(pango_attr_weight_new(bold), begin, end));
            break;
        case RichSpan::Kind::Italic:
            pango_attr_list_insert(attributes, Ranged(pango_attr_style_new(PANGO_STYLE_ITALIC), begin, end));
            break;
        case RichSpan::Kind::Underline:
            pango_attr_list_insert(attributes, Ranged(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), begin, end));
            break;
        case RichSpan::Kind::Strike:
            pango_attr_list_insert(attributes, Ranged(pango_attr_strikethrough_new(TRUE), begin, end));
            break;
        case RichSpan::Kind::Color:
            AddColor(attributes, span.color, begin, end);
            break;
        case RichSpan::Kind::Link:
            state->links.push_back({begin, end, span.target});
            break;
        }
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    const bool wraps = options.wrapWidth && style.whiteSpace == WhiteSpace::Normal;
    const bool ellipsizes = options.wrapWidth && style.textOverflow == TextOverflow::Ellipsis;
    const PangoAlignment alignment = style.textAlign == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                     : style.textAlign == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT;
    // Pango aligns the lines of a text without a width to the widest of them; the offset below places that block.
    pango_layout_set_alignment(layout, alignment);
    pango_layout_set_text(layout, state->shown.c_str(), static_cast<int>(state->shown.size()));

    // Giving Pango a width costs about two thirds more than laying the text out on its own, even when it fits. So a
    // text that may well fit, at half an em a character, is first laid out alone, and given the width only when that
    // shows it does not fit.
    const int allowed = !wraps ? 1 : options.maxLines > 0 ? options.maxLines : std::numeric_limits<int>::max();
    bool fits = false;
    if (wraps || ellipsizes) {
        const float estimate = static_cast<float>(g_utf8_strlen(state->shown.c_str(), -1)) *
                               (style.fontSize * 0.5f + style.letterSpacing) * scale;
        fits =
            estimate <= *options.wrapWidth && Size().x <= *options.wrapWidth && (!ellipsizes || LineCount() <= allowed);
    }
    if ((wraps || ellipsizes) && !fits) {
        // Without wrapping, the lines are counted before there is a width to wrap at.
        if (wraps)
            pango_layout_set_width(layout, ToPango(std::max(0.0f, *options.wrapWidth)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsizes)
            state->Ellipsize(allowed);
        pango_layout_set_width(layout, ToPango(std::max(0.0f, *options.wrapWidth)));
    } else if (options.wrapWidth && style.textAlign != TextAlign::Left) {
        const float slack = *options.wrapWidth - Size().x;
        state->offsetX = style.textAlign == TextAlign::Center ? slack / 2 : slack;
    }
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Vec2 TextLayout::Size() const {
    PangoRectangle logical;
    pango_layout_get_extents(state->layout, nullptr, &logical);
    return {FromPango(logical.width), FromPango(logical.height)};
}

float TextLayout::MinContentWidth() const {
    // A line at every place that may break, and none inside a word.
    PangoLayout* words = pango_layout_copy(state->layout);
    pango_layout_set_ellipsize(words, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(words, -1);
    pango_layout_set_wrap(words, PANGO_WRAP_WORD);
    pango_layout_set_width(words, 1);
    PangoRectangle logical;
    pango_layout_get_extents(words, nullptr, &logical);
    g_object_unref(words);
    return FromPango(logical.width);
}

int TextLayout::LineCount() const {
    return pango_layout_get_line_count(state->layout);
}

float TextLayout::Baseline() const {
    return FromPango(pango_layout_get_baseline(state->layout));
}

bool TextLayout::IsEllipsized() const {
    return state->ellipsizedByCut || pango_layout_is_ellipsized(state->layout);
}

const std::string& TextLayout::VisibleText() const {
    return state->visible;
}

std::optional<std::string> TextLayout::LinkAt(Vec2 point) const {
    int index = 0, trailing = 0;
    if (state->links.empty() || !pango_layout_xy_to_index(state->layout, ToPango(point.x - state->offsetX),
                                                          ToPango(point.y), &index, &trailing))
        return std::nullopt;
    // Of nested links, the innermost, which was opened last.
    for (auto link = state->links.rbegin(); link != state->links.rend(); ++link)
        if (static_cast<std::size_t>(index) >= link->begin && static_cast<std::size_t>(index) < link->end)
            return link->target;
    return std::nullopt;
}

std::size_t TextLayout::IndexAt(Vec2 point) const {
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(state->layout, ToPango(point.x - state->offsetX), ToPango(point.y), &index, &trailing);
    std::size_t at = static_cast<std::size_t>(index);
    // The point lies in the second half of a grapheme: the place after it.
    if (trailing > 0 && at < state->shown.size()) {
        int count = 0;
        const PangoLogAttr* attributes = state->Attributes(count);
        long character = state->CharacterAt(at) + 1;
        while (character < count - 1 && !attributes[character].is_cursor_position)
            ++character;
        at = state->ByteAt(character);
    }
    return state->ToVisible(at);
}

Rect TextLayout::CaretRect(std::size_t index) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(state->layout, static_cast<int>(state->ToShown(index)), &strong, nullptr);
    const Rect caret = FromPango(strong);
    // As wide as the text's stems, about a twelfth of the size, and at least one pixel.
    const PangoFontDescription* font = pango_layout_get_font_description(state->layout);
    const float width = std::max(1.0f, std::round(FromPango(pango_font_description_get_size(font)) / 12));
    return {caret.x + state->offsetX, caret.y, width, caret.height};
}

std::vector<Rect> TextLayout::SelectionRects(std::size_t from, std::size_t to) const {
    std::size_t begin = state->ToShown(std::min(from, to)), end = state->ToShown(std::max(from, to));
    std::vector<Rect> rects;
    if (begin == end)
        return rects;
    PangoLayoutIter* iter = pango_layout_get_iter(state->layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const std::size_t lineBegin = line->start_index, lineEnd = lineBegin + line->length;
        // A line ends before its line separator, which is selected as a whole or not at all.
        const bool broken = std::string_view(state->shown).substr(lineBegin, line->length).ends_with(kLineSeparator);
        const std::size_t contentEnd = broken ? lineEnd - kLineSeparator.size() : lineEnd;
        if (lineEnd <= begin && !(lineBegin == lineEnd && lineBegin == begin))
            continue;
        if (lineBegin >= end)
            break;
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        const float y = FromPango(top), height = FromPango(bottom - top);
        if (std::max(begin, lineBegin) < std::min(end, contentEnd)) {
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line, static_cast<int>(std::max(begin, lineBegin)),
                                           static_cast<int>(std::min(end, contentEnd)), &ranges, &count);
            for (int range = 0; range < count; ++range) {
                const float left = FromPango(ranges[2 * range]), right = FromPango(ranges[2 * range + 1]);
                if (right > left)
                    rects.push_back({left + state->offsetX, y, right - left, height});
            }
            g_free(ranges);
        }
        // A selected line break shows as a narrow mark at the end of its line, as text editors show it.
        if (broken && begin < lineEnd && end >= lineEnd) {
            PangoRectangle lineBox;
            pango_layout_iter_get_line_extents(iter, nullptr, &lineBox);
            rects.push_back({FromPango(lineBox.x + lineBox.width) + state->offsetX, y, std::round(height / 4), height});
        }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

std::size_t TextLayout::Next(std::size_t index, bool word) const {
    const std::string& visible = state->visible;
    if (index >= visible.size())
        return visible.size();
    int count = 0;
    const PangoLogAttr* attributes = state->Attributes(count);
    long character = state->CharacterAt(state->ToShown(index));
    const long last = count - 1; // One attribute more than there are characters.
    while (character < last) {
        ++character;
        if (word ? attributes[character].is_word_end && attributes[character].is_cursor_position
                 : attributes[character].is_cursor_position)
            break;
    }
    // A step always moves, also where the shown text stands for several characters of the visible one.
    const std::size_t next = state->ToVisible(state->ByteAt(std::min(character, last)));
    return next > index ? next : g_utf8_next_char(visible.c_str() + index) - visible.c_str();
}

std::size_t TextLayout::Previous(std::size_t index, bool word) const {
    const std::string& visible = state->visible;
    index = std::min(index, visible.size());
    if (index == 0)
        return 0;
    int count = 0;
    const PangoLogAttr* attributes = state->Attributes(count);
    long character = state->CharacterAt(state->ToShown(index));
    while (character > 0) {
        --character;
        if (word ? attributes[character].is_word_start && attributes[character].is_cursor_position
                 : attributes[character].is_cursor_position)
            break;
    }
    const std::size_t previous = state->ToVisible(state->ByteAt(character));
    return previous < index ? previous
                            : g_utf8_find_prev_char(visible.c_str(), visible.c_str() + index) - visible.c_str();
}

void* TextLayout::Native() const {
    return state->layout;
}

Vec2 TextLayout::NativeOrigin() const {
    return {state->offsetX, 0};
}

} // namespace soma::ui

/*
 * Turns markup into plain visible text plus a list of formatting spans, and escapes plain text so
 * that it survives that trip unchanged. The parser walks the markup once from left to right and at
 * each position takes an entity, a tag or a single byte. Tags are recognized by a helper that
 * looks only at the start of the remaining text and reports how many bytes to skip. Span offsets
 * count bytes of the visible text built so far, not of the markup, so "a<b>b&amp;</b>" gives "ab&"
 * with a bold span from 1 to 3.
 */
#include "engine/ui/paint/rich_text.h"

#include "engine/ui/paint/text_layout.h"

#include <array>
#include <optional>

namespace soma::ui {
namespace {

struct Entity {
    std::string_view escaped;
    char character;
};

// Read in both directions, for decoding and for escaping. No escaped form is a prefix of another,
// so their order does not matter.
constexpr std::array<Entity, 4> kEntities{{{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};

struct SimpleTag {
    std::string_view name;
    RichSpan::Kind kind;
};

constexpr std::array<SimpleTag, 4> kSimpleTags{{{"b", RichSpan::Kind::Bold},
                                                {"i", RichSpan::Kind::Italic},
                                                {"u", RichSpan::Kind::Underline},
                                                {"s", RichSpan::Kind::Strike}}};

// What a tag at the start of the text means, and how many bytes it takes.
struct Tag {
    enum class Type : std::uint8_t { Open, Close, Break } type = Type::Open;
    RichSpan::Kind kind = RichSpan::Kind::Bold;
    // Counted from the '<' through the closing '>', so the caller can skip the tag by adding it.
    std::size_t length = 0;
    Color color;
    std::string target;
};

// Decodes in one pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<".
std::string DecodeEntities(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto entity =
            std::ranges::find_if(kEntities, [&](const Entity& e) { return text.substr(at).starts_with(e.escaped); });
        if (text[at] == '&' && entity != kEntities.end()) {
            decoded += entity->character;
            at += entity->escaped.size();
        } else {
            decoded += text[at++];
        }
    }
    return decoded;
}

std::optional<Color> ParseHexColor(std::string_view hex) {
    // At most eight digits of four bits each, so the value below cannot overflow 32 bits.
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char digit : hex) {
        const int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                           : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                           : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                          : -1;
        if (nibble < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(nibble);
    }
    // With eight digits the last two are the alpha: "ff000080" gives the color ff0000 and an alpha
    // of 128/255, about 0.5.
    return hex.size() == 6 ? Color::FromHex(value) : Color::FromHex(value >> 8, static_cast<float>(value & 255) / 255);
}

// Matches exactly, with regard to case and spaces, so "<B>" or "<b >" yields nothing and the
// caller keeps it as text.
std::optional<Tag> ReadTag(std::string_view text) {
    for (const SimpleTag& simple : kSimpleTags) {
        // The '>' is part of the comparison, which keeps "<b>" from matching the start of "<br>".
        const std::string open = fmt::format("<{}>", simple.name);
        const std::string close = fmt::format("</{}>", simple.name);
        if (text.starts_with(open))
            return Tag{.type = Tag::Type::Open, .kind = simple.kind, .length = open.size()};
        if (text.starts_with(close))
            return Tag{.type = Tag::Type::Close, .kind = simple.kind, .length = close.size()};
    }
    for (const std::string_view lineBreak : {"<br>", "<br/>"})
        if (text.starts_with(lineBreak))
            return Tag{.type = Tag::Type::Break, .length = lineBreak.size()};
    if (text.starts_with("</color>"))
        return Tag{.type = Tag::Type::Close, .kind = RichSpan::Kind::Color, .length = 8};
    if (text.starts_with("</link>"))
        return Tag{.type = Tag::Type::Close, .kind = RichSpan::Kind::Link, .length = 7};

    constexpr std::string_view kColor = "<color=#";
    if (text.starts_with(kColor)) {
        const std::size_t end = text.find('>');
        if (end == std::string_view::npos)
            return std::nullopt;
        const auto color = ParseHexColor(text.substr(kColor.size(), end - kColor.size()));
        if (!color)
            return std::nullopt;
        return Tag{.type = Tag::Type::Open, .kind = RichSpan::Kind::Color, .length = end + 1, .color = *color};
    }
    // A target may hold '>', so its end is the closing quote; a quote inside it is escaped.
    constexpr std::string_view kLink = "<link=\"";
    if (text.starts_with(kLink)) {
        const std::size_t quote = text.find('"', kLink.size());
        // The size is checked before the byte after the quote is read, as the quote may be the
        // last byte.
        if (quote == std::string_view::npos || quote + 1 >= text.size() || text[quote + 1] != '>')
            return std::nullopt;
        // The length covers the quote and the '>': in <link="a"> the quote is at 8 and the length
        // is 10.
        return Tag{.type = Tag::Type::Open,
                   .kind = RichSpan::Kind::Link,
                   .length = quote + 2,
                   .target = DecodeEntities(text.substr(kLink.size(), quote - kLink.size()))};
    }
    return std::nullopt;
}

} // namespace

// The inverse of parsing: the result parses back to the same text without spans.
std::string EscapeRichText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        const auto entity = std::ranges::find(kEntities, character, &Entity::character);
        if (entity != kEntities.end())
            escaped += entity->escaped;
        else
            escaped += character;
    }
    return escaped;
}

RichText ParseRichText(std::string_view markup) {
    RichText rich;
    rich.visible.reserve(markup.size());
    std::vector<std::size_t> open; // Indices of the spans that are still open.
    for (std::size_t at = 0; at < markup.size();) {
        const std::string_view rest = markup.substr(at);
        if (rest.front() == '&') {
            const auto entity =
                std::ranges::find_if(kEntities, [&](const Entity& e) { return rest.starts_with(e.escaped); });
            if (entity != kEntities.end()) {
                rich.visible += entity->character;
                at += entity->escaped.size();
                continue;
            }
        } else if (rest.front() == '<') {
            if (std::optional<Tag> tag = ReadTag(rest)) {
                if (tag->type == Tag::Type::Break) {
                    rich.visible += '\n';
                } else if (tag->type == Tag::Type::Open) {
                    // The index is taken before the span is added, so it is the new span's own.
                    // Indices stay valid when the vector reallocates, where pointers would not.
                    open.push_back(rich.spans.size());
                    rich.spans.push_back({.kind = tag->kind,
                                          .begin = rich.visible.size(),
                                          .color = tag->color,
                                          .target = std::move(tag->target)});
                } else {
                    // Searches from the latest opened span, so of two nested spans of one kind the
                    // inner closes first. Spans of other kinds opened since stay open, so spans
                    // may overlap.
                    const auto closed = std::ranges::find(open.rbegin(), open.rend(), tag->kind,
                                                          [&](std::size_t index) { return rich.spans[index].kind; });
                    if (closed == open.rend()) {
                        rich.visible += rest.substr(0, tag->length);
                        at += tag->length;
                        continue;
                    }
                    rich.spans[*closed].end = rich.visible.size();
                    // The base of a reverse iterator lies one past its element, so it is advanced
                    // once to erase the element itself.
                    open.erase(std::next(closed).base());
                }
                at += tag->length;
                continue;
            }
        }
        // Copying single bytes keeps UTF-8 intact, since '&' and '<' never occur inside a
        // multibyte character.
        rich.visible += markup[at++];
    }
    for (const std::size_t index : open)
        rich.spans[index].end = rich.visible.size();
    // Has to come last, because erasing shifts the indices held in the open list, and an open span
    // has no real end until the loop above.
    std::erase_if(rich.spans, [](const RichSpan& span) { return span.begin == span.end; });
    return rich;
}

} // namespace soma::ui

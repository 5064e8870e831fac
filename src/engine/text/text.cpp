/*
 * Walks UTF-8 text one code point at a time by a byte offset, with ICU supplying the decoding and
 * the character properties. Next reads and Append writes; the case mappings chain the two, while
 * Left and the trims only move offsets and return views. Caseless functions compare characters
 * through Fold, several of them by way of MatchPrefix, which reports how many bytes of the text it
 * used. Split and Replace search for exact bytes.
 */
#include "engine/text/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace soma::text {

namespace {

// Reads the character at the offset and moves past it.
char32_t Next(std::string_view text, std::size_t& offset) {
    UChar32 character = 0;
    // The offset must be below the size. It moves by at least one byte even on malformed input,
    // which is what makes the loops over it end.
    U8_NEXT_OR_FFFD(text.data(), offset, text.size(), character);
    return static_cast<char32_t>(character);
}

void Append(std::string& text, char32_t character) {
    char bytes[U8_MAX_LENGTH];
    std::size_t size = 0;
    // This macro does not check for room; U8_MAX_LENGTH bytes hold the longest encoding of a code
    // point.
    U8_APPEND_UNSAFE(bytes, size, character);
    text.append(bytes, size);
}

char32_t Fold(char32_t character) {
    if (character < 0x80)
        return character >= 'a' && character <= 'z' ? character - ('a' - 'A') : character;
    // Upper case alone would keep some equal characters apart: the Kelvin sign U+212A has no other
    // upper case, but folds to "k" and so ends up as "K", like the ASCII letter.
    return u_toupper(u_foldCase(static_cast<UChar32>(character), U_FOLD_CASE_DEFAULT));
}

std::string MapCharacters(std::string_view text, auto map) {
    std::string mapped;
    // Only an estimate, since a mapped character may take more or fewer bytes than before.
    mapped.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();)
        Append(mapped, map(Next(text, offset)));
    return mapped;
}

// Where the prefix ends in the text, if the text begins with it.
std::optional<std::size_t> MatchPrefix(std::string_view text, std::string_view prefix) {
    std::size_t inText = 0;
    // The end of the text is tested before Next may read from it. An empty prefix matches with 0
    // bytes.
    for (std::size_t inPrefix = 0; inPrefix < prefix.size();)
        if (inText == text.size() || Fold(Next(text, inText)) != Fold(Next(prefix, inPrefix)))
            return std::nullopt;
    return inText;
}

} // namespace

std::u32string Decode(std::string_view text) {
    std::u32string characters;
    for (std::size_t offset = 0; offset < text.size();)
        characters.push_back(Next(text, offset));
    return characters;
}

std::string Encode(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters)
        Append(text, character);
    return text;
}

std::size_t Length(std::string_view text) {
    // Counts code points, so a letter followed by a combining accent counts as two.
    return Decode(text).size();
}

std::string_view Left(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    // Stops between characters, never inside one: two characters of "añb" are three bytes.
    for (; count > 0 && offset < text.size(); --count)
        Next(text, offset);
    return text.substr(0, offset);
}

bool IsWhiteSpace(char32_t character) {
    return u_isUWhiteSpace(static_cast<UChar32>(character));
}

bool IsLetterOrDigit(char32_t character) {
    return u_isalnum(static_cast<UChar32>(character));
}

bool ContainsCyrillic(std::string_view text) {
    // These are the Cyrillic and Cyrillic Supplement blocks.
    return std::ranges::any_of(Decode(text), [](char32_t code) { return code >= 0x400 && code <= 0x52F; });
}

bool IsBlank(std::string_view text) {
    return TrimStart(text).empty();
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::string_view TrimStart(std::string_view text) {
    // Next adds to the size, so it must be back at 0 before each character is measured.
    for (std::size_t size = 0; !text.empty() && IsWhiteSpace(Next(text, size)); size = 0)
        text.remove_prefix(size);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    std::size_t end = 0;
    // Reads forward, because Next cannot step back, and remembers the end of the last character
    // that is not white space. For "a b  " that is 1, then 3.
    for (std::size_t offset = 0; offset < text.size();)
        if (!IsWhiteSpace(Next(text, offset)))
            end = offset;
    return text.substr(0, end);
}

std::string TrimOr(std::string_view text, std::string_view fallback) {
    const std::string_view trimmed = Trim(text);
    return std::string(trimmed.empty() ? fallback : trimmed);
}

std::string ToLower(std::string_view text) {
    return MapCharacters(text, u_tolower);
}

std::string ToUpper(std::string_view text) {
    return MapCharacters(text, u_toupper);
}

std::string FoldCase(std::string_view text) {
    return MapCharacters(text, Fold);
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
    // Equal means that the right text is a prefix that uses up the left one: "abc" and "AB" match
    // over 2 bytes of 3, so they differ.
    return MatchPrefix(left, right) == left.size();
}

int CompareIgnoreCase(std::string_view left, std::string_view right) {
    // Comparing UTF-8 by bytes gives the same order as comparing code points.
    return FoldCase(left).compare(FoldCase(right));
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return MatchPrefix(text, prefix).has_value();
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return FoldCase(text).ends_with(FoldCase(suffix));
}

std::optional<Range> FindIgnoreCase(std::string_view text, std::string_view query, std::size_t from) {
    // The end of the text is tried too, so an empty query is found even in an empty text. `from`
    // must lie at the start of a character; beyond the end, nothing is found.
    for (std::size_t offset = from; offset <= text.size(); Next(text, offset)) {
        if (const auto size = MatchPrefix(text.substr(offset), query))
            return Range{offset, *size};
        if (offset == text.size())
            break;
    }
    return std::nullopt;
}

std::vector<Range> FindAllIgnoreCase(std::string_view text, std::string_view query) {
    std::vector<Range> matches;
    // An empty match ends where it starts, so the loop below would never advance.
    if (query.empty())
        return matches;
    for (auto match = FindIgnoreCase(text, query); match; match = FindIgnoreCase(text, query, match->End()))
        matches.push_back(*match);
    return matches;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    // "a,,b" gives "a", "" and "b"; what follows the last separator is added after the loop.
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1))
        pieces.emplace_back(text.substr(0, end));
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> SplitTrimmed(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (const std::string& piece : Split(text, separator))
        if (!IsBlank(piece))
            pieces.emplace_back(Trim(piece));
    return pieces;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    // The search goes on behind each replaced part, so inserted text is not searched again:
    // replacing "a" by "aa" in "aa" gives "aaaa". An empty `from` would be found at 0 forever, so
    // it leaves the text unchanged.
    for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size()))
        replaced.append(text.substr(0, at)).append(to);
    return replaced.append(text);
}

} // namespace soma::text

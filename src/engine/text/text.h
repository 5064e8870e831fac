// Operations on UTF-8 text that do not depend on the user's locale. Offsets are in bytes, lengths in characters. Case
// is mapped one character at a time, and bytes that are not UTF-8 count as U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma::text {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view characters);
std::size_t Length(std::string_view text);
// The first characters of the text, at most `count`.
std::string_view Left(std::string_view text, std::size_t count);

bool IsWhiteSpace(char32_t character);
bool IsLetterOrDigit(char32_t character);
bool ContainsCyrillic(std::string_view text);

// Empty, or only white space.
bool IsBlank(std::string_view text);

// These give a view of their argument.
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

// The trimmed text, or the fallback when it is blank.
std::string TrimOr(std::string_view text, std::string_view fallback);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// The same for all texts that are equal ignoring case.
std::string FoldCase(std::string_view text);

bool EqualsIgnoreCase(std::string_view left, std::string_view right);
// Negative, zero or positive, by the codes of the characters in upper case.
int CompareIgnoreCase(std::string_view left, std::string_view right);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

// The bytes of a match in the text that was searched. Their number may differ from that of the query.
struct Range {
    std::size_t offset = 0;
    std::size_t size = 0;

    std::size_t End() const { return offset + size; }
    bool operator==(const Range&) const = default;
};

std::optional<Range> FindIgnoreCase(std::string_view text, std::string_view query, std::size_t from = 0);
// Matches that do not overlap; none for an empty query.
std::vector<Range> FindAllIgnoreCase(std::string_view text, std::string_view query);

inline bool Contains(std::string_view text, std::string_view query) {
    return text.find(query) != std::string_view::npos;
}

inline bool ContainsIgnoreCase(std::string_view text, std::string_view query) {
    return FindIgnoreCase(text, query).has_value();
}

// Keeps empty pieces, so there is always at least one.
std::vector<std::string> Split(std::string_view text, char separator);
// The pieces that are not blank, trimmed.
std::vector<std::string> SplitTrimmed(std::string_view text, char separator);

template <class Texts>
std::string Join(Texts&& pieces, std::string_view separator) {
    std::string joined;
    std::string_view before;
    for (const auto& piece : pieces) {
        joined.append(before).append(piece);
        before = separator;
    }
    return joined;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to);

} // namespace soma::text

/*
 * Runs ICU regular expressions directly on UTF-8 text. The constructor compiles the pattern once,
 * and Search does all the matching: Find asks it for one match, FindAll for all of them, and
 * Replace and Split stitch together the text between those matches. The groups of a match are
 * views, so the searched text must outlive them.
 */
#include "engine/text/regex.h"

#include <fmt/format.h>
#include <unicode/regex.h>

namespace soma {

namespace {

// In ICU's own steps, each of which takes about a millisecond.
constexpr int kTimeLimit = 2000;

std::string Expand(std::string_view replacement, const RegexMatch& match) {
    std::string expanded;
    for (std::size_t at = 0; at < replacement.size(); ++at) {
        // A dollar sign at the very end has no next character and stays as it is.
        const char next = replacement[at] == '$' && at + 1 < replacement.size() ? replacement[at + 1] : '\0';
        // Just one digit is read, so "$12" is group 1 followed by "2". "$0" is the whole match.
        // The number of a group that the pattern lacks is left in the text, as in "$9".
        if (next >= '0' && next <= '9' && static_cast<std::size_t>(next - '0') < match.groups.size())
            expanded.append(match.groups[replacement[++at] - '0']);
        else
            expanded.push_back(replacement[next == '$' ? ++at : at]);
    }
    return expanded;
}

} // namespace

// Holds only the compiled pattern, which matching does not change. What does change lives in a
// matcher that each Search creates for itself, so copies of a Regex and several threads can share
// this.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::string_view pattern, RegexOptions options) {
    const std::uint32_t flags = (options.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0) |
                                (options.singleLine ? UREGEX_DOTALL : 0) | (options.multiLine ? UREGEX_MULTILINE : 0);
    UErrorCode status = U_ZERO_ERROR;
    compiled = std::make_shared<Compiled>(std::unique_ptr<icu::RegexPattern>(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, status)));
    if (U_FAILURE(status))
        throw std::invalid_argument(fmt::format("Bad pattern '{}': {}", pattern, u_errorName(status)));
}

std::string Regex::Escape(std::string_view literal) {
    std::string pattern;
    for (const char byte : literal) {
        // The special characters are all ASCII, so no byte of a longer UTF-8 character is taken
        // for one. "a.b" becomes "a\.b".
        if (text::Contains(R"(\^$.|?*+()[]{}-&)", {&byte, 1}))
            pattern.push_back('\\');
        pattern.push_back(byte);
    }
    return pattern;
}

std::optional<RegexMatch> Regex::Find(std::string_view text) const {
    std::vector<RegexMatch> matches = Search(text, 1);
    return matches.empty() ? std::nullopt : std::optional(std::move(matches.front()));
}

std::vector<RegexMatch> Regex::FindAll(std::string_view text) const {
    return Search(text, SIZE_MAX);
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
    return Replace(text, [replacement](const RegexMatch& match) { return Expand(replacement, match); });
}

std::string Regex::Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replace) const {
    std::string replaced;
    std::size_t done = 0;
    // All matches are found before the first call of the callback, so a failed search throws
    // without having called it.
    for (const RegexMatch& match : FindAll(text)) {
        replaced.append(text.substr(done, match.range.offset - done)).append(replace(match));
        done = match.range.End();
    }
    return replaced.append(text.substr(done));
}

// Splitting "a,b," at "," gives "a", "b" and "". Without a match the whole text is the only piece.
// Captured groups are not added to the pieces.
std::vector<std::string> Regex::Split(std::string_view text) const {
    std::vector<std::string> pieces;
    std::size_t done = 0;
    for (const RegexMatch& match : FindAll(text)) {
        pieces.emplace_back(text.substr(done, match.range.offset - done));
        done = match.range.End();
    }
    pieces.emplace_back(text.substr(done));
    return pieces;
}

std::vector<RegexMatch> Regex::Search(std::string_view text, std::size_t limit) const {
    // Matching on the UTF-8 itself makes the offsets those of the caller's text.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer input(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status));
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(status));
    matcher->reset(input.getAlias());
    matcher->setTimeLimit(kTimeLimit, status);

    std::vector<RegexMatch> matches;
    // find moves on by itself after an empty match, so a pattern such as "x*" cannot hold the loop
    // in one place.
    while (matches.size() < limit && matcher->find(status)) {
        RegexMatch& match = matches.emplace_back();
        // groupCount leaves out the whole match, which is group 0, hence the "<=".
        for (int group = 0; group <= matcher->groupCount(); ++group) {
            // The start is -1 for a group that took no part: "(a)|(b)" on "b" gives the groups
            // "b", "" and "b".
            const std::int64_t start = matcher->start64(group, status);
            match.groups.push_back(start < 0 ? "" : text.substr(start, matcher->end64(group, status) - start));
        }
        match.range = {static_cast<std::size_t>(matcher->start64(status)), match.groups.front().size()};
    }
    // find also returns false on an error such as the time limit. Without this check, a search cut
    // short would pass for one that found no more.
    if (U_FAILURE(status))
        throw std::runtime_error(fmt::format("Matching failed: {}", u_errorName(status)));
    return matches;
}

} // namespace soma

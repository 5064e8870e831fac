#pragma once

#include "engine/text/text.h"

#include <functional>
#include <memory>

namespace soma {

struct RegexOptions {
    bool ignoreCase = false;
    // '.' also matches a line break.
    bool singleLine = false;
    // '^' and '$' also match at line breaks.
    bool multiLine = false;
};

struct RegexMatch {
    text::Range range;
    // Views of the searched text: the whole match, then its groups. One that took no part is empty.
    std::vector<std::string_view> groups;
};

// A Unicode regular expression. Throws std::invalid_argument for a malformed pattern, and std::runtime_error when a
// match takes absurdly long. One object may serve several threads.
class Regex {
public:
    explicit Regex(std::string_view pattern, RegexOptions options = {});

    // A pattern that matches exactly this text.
    static std::string Escape(std::string_view literal);

    bool IsMatch(std::string_view text) const { return Find(text).has_value(); }
    std::optional<RegexMatch> Find(std::string_view text) const;
    std::vector<RegexMatch> FindAll(std::string_view text) const;

    // In the replacement, "$1" stands for the first group and "$$" for a dollar sign.
    std::string Replace(std::string_view text, std::string_view replacement) const;
    std::string Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replace) const;

    // The pieces between the matches, empty ones included.
    std::vector<std::string> Split(std::string_view text) const;

private:
    struct Compiled;

    std::vector<RegexMatch> Search(std::string_view text, std::size_t limit) const;

    std::shared_ptr<const Compiled> compiled;
};

} // namespace soma

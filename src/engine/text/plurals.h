// Counted texts, declined by each language's own plural rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soma::text {

// The category that the language's rules give the count: "zero", "one", "two", "few", "many" or "other".
std::string PluralCategory(std::string_view language, std::int64_t count);

// Every category that the language tells apart, which is every form that a counted text in it must have.
std::vector<std::string> PluralCategories(std::string_view language);

// Fills a counted text written in the message syntax, "{0, plural, one {# result} few {# results} other {# results}}",
// where "#" and "{0}" stand for the count, written as the language writes numbers. A pattern without a plural is
// filled all the same. Throws FormatError for a pattern that does not parse.
std::string FormatCount(std::string_view pattern, std::string_view language, std::int64_t count);

} // namespace soma::text

/*
 * Chooses plural forms and fills counted texts with ICU. The two category functions ask the plural
 * rules of a language directly, while FormatCount leaves the choice to ICU's message formatter.
 * ICU reports errors through a status that must start as U_ZERO_ERROR; once it holds a failure,
 * later ICU calls given the same status do nothing.
 */
#include "engine/text/plurals.h"

#include "engine/text/numbers.h"

#include <fmt/format.h>
#include <unicode/msgfmt.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>

namespace soma::text {

namespace {

icu::Locale LocaleOf(std::string_view language) {
    // The copy supplies the terminating zero that a string_view need not have.
    return icu::Locale(std::string(language).c_str());
}

std::unique_ptr<icu::PluralRules> RulesOf(std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(LocaleOf(language), status));
    if (U_FAILURE(status) || !rules)
        throw FormatError(fmt::format("There are no plural rules for '{}': {}", language, u_errorName(status)));
    return rules;
}

std::string Utf8(const icu::UnicodeString& text) {
    std::string result;
    return text.toUTF8String(result);
}

} // namespace

std::string PluralCategory(std::string_view language, std::int64_t count) {
    return Utf8(RulesOf(language)->select(static_cast<int32_t>(count)));
}

std::vector<std::string> PluralCategories(std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::StringEnumeration> keywords(RulesOf(language)->getKeywords(status));
    std::vector<std::string> categories;
    // snext gives null after the last keyword. The string it points to belongs to the enumeration,
    // so each one is copied out as UTF-8.
    for (const icu::UnicodeString* keyword;
         U_SUCCESS(status) && keywords && (keyword = keywords->snext(status)) != nullptr;)
        categories.push_back(Utf8(*keyword));
    return categories;
}

std::string FormatCount(std::string_view pattern, std::string_view language, std::int64_t count) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    const icu::MessageFormat format(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        LocaleOf(language), where, status);
    // This status covers the parsing of the pattern; the one after format covers the filling.
    if (U_FAILURE(status))
        throw FormatError(fmt::format("The counted text '{}' does not parse at {}", pattern, where.offset));
    // Arguments are matched by position, so this single one is "{0}". In English a count of 1
    // selects the "one" form, and 1200 selects "other" and is written "1,200".
    const icu::Formattable arguments[] = {icu::Formattable(static_cast<int64_t>(count))};
    icu::UnicodeString result;
    icu::FieldPosition position;
    format.format(arguments, 1, result, position, status);
    if (U_FAILURE(status))
        throw FormatError(fmt::format("The counted text '{}' cannot be filled: {}", pattern, u_errorName(status)));
    return Utf8(result);
}

} // namespace soma::text

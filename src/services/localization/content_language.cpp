/*
 * Reduces a language code to one of two constants, ignoring case and surrounding blanks in the
 * comparison.
 */
#include "services/localization/content_language.h"

#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

std::string ContentLanguageOf(std::string_view code) {
    return std::string(text::EqualsIgnoreCase(text::Trim(code), kRussian) ? kRussian : kEnglish);
}

} // namespace soma

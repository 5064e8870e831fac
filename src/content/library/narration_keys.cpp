#include "content/library/narration_keys.h"

#include "engine/text/text.h"

#include <fmt/format.h>

namespace soma {

std::string ContentLanguageOf(std::string_view code) {
    const std::string language = text::ToLower(text::Trim(code));
    return std::string(language.empty() || language == kRussian ? kRussian : kEnglish);
}

std::string NarrationKey(std::string_view itemId, std::string_view language) {
    return fmt::format("{}{}{}", text::Trim(itemId), kKeySeparator, text::ToLower(text::Trim(language)));
}

std::string NarrationPackLabel(std::string_view language) {
    return fmt::format("narration{}{}", kKeySeparator, text::ToLower(text::Trim(language)));
}

} // namespace soma

/*
 * Joins trimmed parts with one separator, so outer blanks never change a key.
 */
#include "content/library/narration_keys.h"

#include "engine/text/text.h"

#include <fmt/format.h>

namespace soma {

std::string NarrationKey(std::string_view itemId, std::string_view language) {
    // " Arm " with "RU" gives "Arm_ru": the id keeps its case.
    return fmt::format("{}{}{}", text::Trim(itemId), kKeySeparator, text::ToLower(text::Trim(language)));
}

std::string NarrationPackLabel(std::string_view language) {
    // A blank language still leaves "narration_".
    return fmt::format("narration{}{}", kKeySeparator, text::ToLower(text::Trim(language)));
}

} // namespace soma

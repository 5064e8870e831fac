// The keys under which a content item's narration and the times of its cues are filed, shared by the program and the
// content tool.
#pragma once

#include "services/localization/content_language.h"
#include "services/vocabulary/content_keys.h"

#include <string>
#include <string_view>

namespace soma {

// "bone-lower-limb_ru": the trimmed item id and the content language, joined by the token separator of names.
std::string NarrationKey(std::string_view itemId, std::string_view language);

// The label and package of an item's narration clips in one language: "narration_ru".
std::string NarrationPackLabel(std::string_view language);

} // namespace soma

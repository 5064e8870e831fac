// The language in which structure names, sentences and narration are read.
#pragma once

#include <string>
#include <string_view>

namespace soma {

// The content language of an interface or stored language code: the content has only Russian and English, so Russian
// reads Russian and every other code, blank and unknown ones among them, reads English.
std::string ContentLanguageOf(std::string_view code);

} // namespace soma

// The one lookup of a screen's text: by key, in the current language, from the string tables. There is no text built
// into the code to fall back on, since a test checks that every key the code asks for exists in every language.
#pragma once

#include "services/localization/localization_service.h"
#include "services/localization/text_key.h"

namespace soma {

std::string Tr(ILocalizationService& localization, TextKey key);
// Without a localisation, as for a view made on its own, the key itself.
std::string Tr(ILocalizationService* localization, TextKey key);

// A counted text, declined for the count by the rules of the current language. A text that does not parse gives the
// count alone; without a localisation, the key and the count.
std::string TrCount(ILocalizationService* localization, TextKey key, std::int64_t count);

} // namespace soma

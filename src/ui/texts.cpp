/*
 * Fetches screen texts from the kUiTable strings and, for counts, formats the fetched text by the
 * current language.
 */
#include "ui/texts.h"

#include "engine/text/numbers.h"
#include "engine/text/plurals.h"

namespace soma {

std::string Tr(ILocalizationService& localization, TextKey key) {
    return localization.GetText(key, kUiTable);
}

std::string Tr(ILocalizationService* localization, TextKey key) {
    return localization ? Tr(*localization, key) : std::string(key.View());
}

std::string TrCount(ILocalizationService* localization, TextKey key, std::int64_t count) {
    // Key "parts" with a count of 3 gives "parts 3".
    if (!localization)
        return fmt::format("{} {}", key.View(), count);
    try {
        return text::FormatCount(Tr(*localization, key), localization->CurrentLanguage(), count);
    } catch (const text::FormatError& error) {
        // Only a format error is absorbed here; other exceptions reach the caller.
        LogWarning("The counted text {}: {}", key.View(), error.what());
        return fmt::format("{}", count);
    }
}

} // namespace soma

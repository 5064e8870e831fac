/*
 * Filters the screens' text table down to the hints, once at construction and again on each
 * language change.
 */
#include "news/loading/loading_hints.h"

#include "engine/text/text.h"
#include "ui/texts.h"

namespace soma {

LoadingHintsProvider::LoadingHintsProvider(ILocalizationService& localization) : localization(localization) {
    Rebuild();
    following = localization.languageChanged.Connect([this] { Rebuild(); });
}

void LoadingHintsProvider::Rebuild() {
    hints.clear();
    for (const auto& [key, text] : localization.GetTable(kUiTable))
        if (text::ContainsIgnoreCase(key, kHintMarker) && !text::IsBlank(text))
            hints.push_back(text);
    // Reached also when every marked text is blank, since blank ones are skipped above.
    if (hints.empty())
        hints.push_back(Tr(localization, kFallbackKey));
}

} // namespace soma

#include "ui/texts.h"

namespace soma {

std::string Tr(ILocalizationService& localization, TextKey key) {
    return localization.GetText(key, kUiTable);
}

std::string Tr(ILocalizationService* localization, TextKey key) {
    return localization ? Tr(*localization, key) : std::string(key.View());
}

} // namespace soma

// The texts of the catalogue's sections and entries in the interface's language.
#pragma once

#include "content/library/static_term_tables.h"
#include "services/localization/localization_service.h"

namespace soma {

// The text under the key in the string table of the built-in table of contents, or the catalogue's own text where the
// table has none.
inline std::string CatalogueText(ILocalizationService& localization, std::string_view key, std::string_view fallback) {
    if (text::IsBlank(key))
        return std::string(fallback);
    const std::string* found = localization.GetTable(static_terms::kStringTable).Find(std::string(key));
    return found && !text::IsBlank(*found) ? *found : std::string(fallback);
}

} // namespace soma

// The fixed tables of the cross-section browser: the names of its categories (all cuts, then the six regions) and
// the variants of each region's texts.
#pragma once

#include "content/browser/browser_items.h"
#include "services/localization/localization_service.h"

#include <span>

namespace soma {

// The key that stands for all items.
inline constexpr std::string_view kAllItemsKey = "all";

struct CategoryDisplayName {
    std::string_view key;
    TextKey text;
};

// All items first, then the regions head to foot; the third row is the thorax, where the browser starts.
extern const std::array<CategoryDisplayName, 7> kCategoryDisplayNames;

// The category's name in the interface's language; an unknown key is shown as it is.
std::string CategoryDisplayNameOf(ILocalizationService& localization, std::string_view key);

// The variants of each region, with their captions in the interface's language and their texts in the content's.
class CategoryVariantTable {
public:
    // Only the default entry, as before a catalogue arrives.
    CategoryVariantTable() = default;
    CategoryVariantTable(const BrowserCatalog& catalog, ILocalizationService& localization);

    // The region's entries; a blank or unknown key, or a region without entries, gives the default entry alone.
    std::vector<CategoryVariant> GetEntries(std::string_view category) const;
    CategoryVariant GetDefault(std::string_view category) const;
    // The entry with exactly this id, else the default.
    CategoryVariant Find(std::string_view category, std::string_view id) const;

    static CategoryVariant DefaultEntry() { return {}; }

private:
    std::map<std::string, std::vector<CategoryVariant>, std::less<>> entries;
};

} // namespace soma

/*
 * Maps category keys to names in the interface's language and builds, for each region of a
 * catalogue, its list of captioned variants. The constructor folds the case of the region and the
 * lookups fold it likewise, so keys match whatever their case. Captions are resolved at
 * construction, so a change of language needs a new table. The table's lookups all go through
 * GetEntries, which gives at least one entry.
 */
#include "study/section_browser/category_variants.h"

#include "engine/text/text.h"
#include "ui/texts.h"

namespace soma {

const std::array<CategoryDisplayName, 7> kCategoryDisplayNames{{
    {kAllItemsKey, "browser.region.all"_text},
    {kBrowserRegions[0], "browser.region.head_neck"_text},
    {kBrowserRegions[1], "browser.region.thorax"_text},
    {kBrowserRegions[2], "browser.region.abdomen"_text},
    {kBrowserRegions[3], "browser.region.pelvis"_text},
    {kBrowserRegions[4], "browser.region.thigh"_text},
    {kBrowserRegions[5], "browser.region.leg_foot"_text},
}};

namespace {

struct VariantCaption {
    std::string_view id;
    TextKey caption;
};

// This order becomes the order of a region's entries, and so decides which one is its default.
constexpr VariantCaption kVariantCaptions[]{
    {kBrowserVariants[0], "browser.variant.bones"_text},
    {kBrowserVariants[1], "browser.variant.muscles"_text},
    {kBrowserVariants[2], "browser.variant.vessels"_text},
};

} // namespace

std::string CategoryDisplayNameOf(ILocalizationService& localization, std::string_view key) {
    for (const CategoryDisplayName& row : kCategoryDisplayNames)
        if (text::EqualsIgnoreCase(row.key, key))
            return Tr(localization, row.text);
    return std::string(key);
}

CategoryVariantTable::CategoryVariantTable(const BrowserCatalog& catalog, ILocalizationService& localization) {
    for (const auto& [region, variants] : catalog.Variants) {
        std::vector<CategoryVariant>& list = entries[text::FoldCase(region)];
        for (const VariantCaption& caption : kVariantCaptions) {
            // A variant the region lacks gets no entry: with only the second and third present,
            // the second is the default.
            const auto found = std::ranges::find(variants, caption.id, &CategoryVariant::Id);
            if (found == variants.end())
                continue;
            // A copy, so the caption is replaced without touching the catalogue.
            CategoryVariant entry = *found;
            entry.Caption = Tr(localization, caption.caption);
            list.push_back(std::move(entry));
        }
    }
}

std::vector<CategoryVariant> CategoryVariantTable::GetEntries(std::string_view category) const {
    if (text::IsBlank(category))
        return {DefaultEntry()};
    const auto found = entries.find(text::FoldCase(category));
    if (found == entries.end() || found->second.empty())
        return {DefaultEntry()};
    return found->second;
}

CategoryVariant CategoryVariantTable::GetDefault(std::string_view category) const {
    // Needs a list that is not empty, which GetEntries ensures by falling back to the default
    // entry.
    return GetEntries(category).front();
}

CategoryVariant CategoryVariantTable::Find(std::string_view category, std::string_view id) const {
    if (text::IsBlank(id))
        return GetDefault(category);
    for (const CategoryVariant& entry : GetEntries(category))
        if (entry.Id == id)
            return entry;
    return GetDefault(category);
}

} // namespace soma

/*
 * Merges the built-in table of contents with what the catalogue holds, matching the two by key.
 * Sections settles the list of sections, SectionOf picks one from it, and Entries does the same
 * merging within a section. Nothing is kept between calls, so each result reflects the catalogue
 * at that moment.
 */
#include "home/library/library_contents.h"

#include "content/library/static_term_tables.h"

namespace soma::library_contents {
namespace {

// Gives an iterator into the records passed in, to be compared with that same container's end.
template <class Records, class Key>
auto FindKey(Records& records, std::string_view key, Key Records::value_type::* member) {
    return std::ranges::find_if(records,
                                [&](const auto& record) { return text::EqualsIgnoreCase(record.*member, key); });
}

} // namespace

std::vector<CategoryInfo> Sections(const IContentCatalogue& catalogue) {
    const std::vector<CategoryInfo>& listed = catalogue.Categories();
    std::vector<CategoryInfo> sections;
    for (const TermSection& section : static_terms::DefaultSections()) {
        const auto own = FindKey(listed, section.key, &CategoryInfo::key);
        sections.push_back(own != listed.end() ? *own
                                               : CategoryInfo{std::string(section.key), std::string(section.label),
                                                              std::string(section.title)});
    }
    // Looks in the merged list, not the built-in one, so a key the catalogue lists twice is added
    // once.
    for (const CategoryInfo& category : listed)
        if (FindKey(sections, category.key, &CategoryInfo::key) == sections.end())
            sections.push_back(category);
    return sections;
}

CategoryInfo SectionOf(const IContentCatalogue& catalogue, std::string_view key) {
    const std::vector<CategoryInfo> sections = Sections(catalogue);
    const auto found = FindKey(sections, key, &CategoryInfo::key);
    // An unknown key falls back on the first section, so the merged list must not be empty.
    return found != sections.end() ? *found : sections.front();
}

std::vector<CategoryEntry> Entries(const IContentCatalogue& catalogue, std::string_view sectionKey) {
    std::vector<CategoryEntry> own = catalogue.GetEntries(sectionKey);
    std::vector<CategoryEntry> entries;
    const auto sections = static_terms::AllSections();
    const auto builtIn =
        std::ranges::find_if(sections, [&](const TermSection& section) { return section.key == sectionKey; });
    if (builtIn != sections.end())
        for (const TermSectionEntry& entry : static_terms::GetSectionEntries(builtIn->key)) {
            const auto written = FindKey(own, entry.id, &CategoryEntry::itemId);
            if (written == own.end()) {
                entries.push_back({std::string(entry.id), std::string(entry.label), std::string(entry.title)});
                continue;
            }
            entries.push_back({written->itemId, std::string(entry.label), written->title});
            // Taken out so that only unmatched entries remain to be appended. A table of A, B, C
            // and a catalogue of B, X give A, B, C, X.
            own.erase(written);
        }
    entries.insert(entries.end(), own.begin(), own.end());
    return entries;
}

} // namespace soma::library_contents

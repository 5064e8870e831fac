#include "home/home_search.h"

#include "engine/io/resources.h"
#include "engine/text/text.h"
#include "engine/ui/paint/text_layout.h"
#include "services/vocabulary/content_keys.h"

#include <algorithm>
#include <map>
#include <set>

namespace soma {
namespace {

// A landmark's record joins its host and its own name; the list shows its own name first.
std::string ShownName(std::string_view structureName) {
    const std::size_t separator = structureName.find(kKeySeparator);
    if (separator == std::string_view::npos)
        return std::string(structureName);
    return fmt::format("{} · {}", structureName.substr(separator + 1), structureName.substr(0, separator));
}

} // namespace

HomeSearch::HomeSearch(std::optional<ViewerCatalogue> catalogue, std::vector<TermEntry> russianTerms,
                       std::vector<TermEntry> englishTerms)
    : catalogue(std::move(catalogue)), russianTerms(std::move(russianTerms)), englishTerms(std::move(englishTerms)) {
    if (!this->catalogue)
        return;
    // Each name once, held by the model with the fewest structures, the first of equals. The names are kept in the
    // order of their owners, and within an owner in its order.
    struct Owner {
        std::size_t entry;
        std::size_t position;
    };
    std::map<std::string, Owner, std::less<>> owners;
    const std::vector<CatalogueEntry>& entries = this->catalogue->entries;
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        const std::vector<std::string>& ids = entries[entry].ids;
        for (std::size_t position = 0; position < ids.size(); ++position) {
            const auto [found, added] = owners.try_emplace(ids[position], Owner{entry, position});
            if (!added && entries[found->second.entry].ids.size() > ids.size())
                found->second = {entry, position};
        }
    }
    for (const auto& [name, owner] : owners)
        names.push_back({name, text::FoldCase(ShownName(name)), owner.entry, owner.position});
    std::ranges::sort(names, {}, [](const IndexedName& name) { return std::pair(name.owner, name.position); });
    for (const IndexedName& name : names)
        ownerByName.emplace(name.name, name.owner);
}

HomeSearch HomeSearch::Load(const Resources& resources) {
    return HomeSearch(resources.LoadJson<ViewerCatalogue>(kViewerCataloguePath),
                      StructureSearch::LoadTermLists(resources, kRussian),
                      StructureSearch::LoadTermLists(resources, kEnglish));
}

const HomeSearch& HomeSearchSource::Get() {
    if (!search)
        search = HomeSearch::Load(resources);
    return *search;
}

bool HomeSearch::IsPrimaryLanguageQuery(std::string_view query) {
    return text::ContainsCyrillic(query);
}

std::vector<SearchResultRow> HomeSearch::Search(std::string_view query, const SearchLabels& labels) const {
    if (query.empty())
        return {};
    if (IsPrimaryLanguageQuery(query))
        return SearchTerms(russianTerms, query, labels);
    // The English names come first and the Latin ones after them, each for a structure not named yet. Asking the Latin
    // names first hid the English names of every query that also begins a Latin one ("deltoid").
    std::vector<SearchResultRow> rows = SearchTerms(englishTerms, query, labels);
    std::set<std::string, std::less<>> named;
    for (const SearchResultRow& row : rows)
        if (const std::optional<SearchResult> result = ParseResultKey(row.payload))
            named.insert(result->structureName);
    for (SearchResultRow& row : SearchStructureNames(query, labels)) {
        if (rows.size() == kMaxRows)
            break;
        const std::optional<SearchResult> result = ParseResultKey(row.payload);
        if (!result || !named.contains(result->structureName))
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SearchResultRow> HomeSearch::SearchStructureNames(std::string_view query,
                                                              const SearchLabels& labels) const {
    std::vector<SearchResultRow> rows;
    const std::string folded = text::FoldCase(query);
    for (const IndexedName& name : names) {
        if (rows.size() == kMaxRows)
            break;
        if (!text::Contains(name.folded, folded))
            continue;
        rows.push_back({labels.group, StructureSearch::HighlightMatches(ShownName(name.name), query),
                        catalogue->entries[name.owner].key + kResultKeySeparator + name.name});
    }
    return rows;
}

std::vector<SearchResultRow> HomeSearch::SearchTerms(std::span<const TermEntry> terms, std::string_view query,
                                                     const SearchLabels& labels) const {
    std::vector<SearchResultRow> rows;
    std::size_t matched = 0;
    for (const TermEntry& term : terms) {
        if (matched == kMaxRows)
            break;
        if (!text::ContainsIgnoreCase(term.name, query))
            continue;
        // The cap counts the matches, so that the work stays bounded however few models hold them.
        ++matched;
        const auto owner = ownerByName.find(term.id);
        if (owner == ownerByName.end())
            continue;
        std::string shown = term.name;
        if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Right)))
            shown += labels.rightSide;
        else if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Left)))
            shown += labels.leftSide;
        rows.push_back({labels.group, StructureSearch::HighlightMatches(shown, query),
                        catalogue->entries[owner->second].key + kResultKeySeparator + term.id});
    }
    return rows;
}

std::optional<SearchResult> HomeSearch::ParseResultKey(std::string_view resultKey) {
    const std::vector<std::string> parts = text::Split(resultKey, kResultKeySeparator);
    if (parts.size() < 2)
        return std::nullopt;
    return SearchResult{parts[0], parts[1]};
}

} // namespace soma

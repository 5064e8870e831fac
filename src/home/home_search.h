// The home screen's search: the typed text against the built-in term lists and the catalogue of the models a search
// can open, answered with rows whose matches are marked. The data is read once; every search runs at once on the main
// thread.
#pragma once

#include "content/catalogues/content_tables.h"
#include "viewer/screen/structure_search.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace soma {

class Resources;

// What a result row opens: a model, and the structure in it.
struct SearchResult {
    std::string modelKey;
    std::string structureName;
};

// The words that a search adds to what it finds, in the interface's language.
struct SearchLabels {
    std::string group;
    std::string rightSide;
    std::string leftSide;
};

class HomeSearch {
public:
    static constexpr std::size_t kMaxRows = 150;
    static constexpr char kResultKeySeparator = '|';

    HomeSearch() = default;
    HomeSearch(std::optional<ViewerCatalogue> catalogue, std::vector<TermEntry> russianTerms,
               std::vector<TermEntry> englishTerms);
    // The catalogue and both languages' term lists from the resources; what is missing stays empty.
    static HomeSearch Load(const Resources& resources);

    // A query in Cyrillic is Russian and looks among the Russian names alone; any other looks among the English names
    // first, then among the Latin names of the structures that no English name found.
    std::vector<SearchResultRow> Search(std::string_view query, const SearchLabels& labels) const;

    // Whether the query is written in the primary content language.
    static bool IsPrimaryLanguageQuery(std::string_view query);
    // None for a key without the separator.
    static std::optional<SearchResult> ParseResultKey(std::string_view resultKey);

private:
    std::vector<SearchResultRow> SearchStructureNames(std::string_view query, const SearchLabels& labels) const;
    std::vector<SearchResultRow> SearchTerms(std::span<const TermEntry> terms, std::string_view query,
                                             const SearchLabels& labels) const;
    // A structure of the catalogue with the model that holds it best: the one with the fewest structures.
    struct IndexedName {
        std::string name;
        std::string folded;
        std::size_t owner;
        std::size_t position;
    };

    std::optional<ViewerCatalogue> catalogue;
    std::vector<IndexedName> names;
    std::map<std::string, std::size_t, std::less<>> ownerByName;
    std::vector<TermEntry> russianTerms;
    std::vector<TermEntry> englishTerms;
};

// The search's data, read from the resources when it is first asked for and kept from then on, so that building the
// home screen again costs nothing. Main thread only.
class HomeSearchSource {
public:
    explicit HomeSearchSource(const Resources& resources) : resources(resources) {}

    const HomeSearch& Get();

private:
    const Resources& resources;
    std::optional<HomeSearch> search;
};

} // namespace soma

// The search of structures by name: the typed text against the built-in term lists of the language its script
// indicates, each name found leading to the most specific model of the catalogue that holds it. The viewer's search
// field uses it, and the search screen shares its pieces.
#pragma once

#include "content/catalogues/content_tables.h"
#include "services/localization/text_key.h"
#include "ui/content_loading_args.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma {

class ILocalizationService;
class Resources;

// A row of a result list. Consecutive rows with the same group share one header.
struct SearchResultRow {
    std::string group;
    // Rich text: the name escaped, with the matches in bold.
    std::string text;
    // What choosing the row opens: the model's key and the structure's id, joined by '|'.
    std::string payload;
    // Plain text under the caption, for lists that show one.
    std::string subtitle = {};

    bool operator==(const SearchResultRow&) const = default;
};

// The data is read from the resources when the search is prepared or at the first search, and kept; every search runs
// at once. Main thread only.
class StructureSearch {
public:
    static constexpr std::size_t kMaxCandidates = 30;
    static constexpr char kPayloadSeparator = '|';
    // A detail model opens fresh, with the camera at its start, and without the structure.
    static constexpr std::string_view kFreshModelMarker = "_detail";

    // The heading of the rows, in the interface's language.
    static constexpr TextKey kGroupKey = "viewer.search.group"_text;

    StructureSearch(const Resources& resources, ILocalizationService& localization)
        : resources(resources), localization(localization) {}

    // A Cyrillic query looks among the Russian names, any other among the English ones and then the Latin ones, the
    // records' own names, for the structures that no English name has found. At most kMaxCandidates names are taken,
    // before those that no model holds are left out; an empty query gives no rows.
    std::vector<SearchResultRow> Search(std::string_view query);
    // Reads the data now, unless it has been read: the viewer does so as its search opens, so that the first
    // keystroke does not wait for it.
    void Prepare();
    bool IsPrepared() const { return loaded; }
    // The arguments of the content-loading screen for a row's payload; none for a payload without a model and a
    // structure.
    static std::optional<ContentLoadingArgs> OpenArguments(std::string_view payload);

    // The entries of the term lists of one language, in the order of the lists; a missing list adds nothing.
    static std::vector<TermEntry> LoadTermLists(const Resources& resources, std::string_view language);
    // The entry with the fewest ids that holds the id, the first of equals; an entry without ids counts as the
    // largest. Null when none holds it.
    static const CatalogueEntry* FindHost(const ViewerCatalogue& catalogue, std::string_view id);
    // The text escaped for rich text, each occurrence of the query, ignoring case, in bold as it stands in the text.
    static std::string HighlightMatches(std::string_view text, std::string_view query);
    // A record's Latin name as a row shows it, "Femur (right)", and a landmark's as "<landmark>, <host> (right)"; the
    // side words are left out when withSide is false.
    static std::string LatinCaption(std::string_view id, bool withSide = true);

private:
    void LoadSearchData();

    const Resources& resources;
    ILocalizationService& localization;
    bool loaded = false;
    std::optional<ViewerCatalogue> catalogue;
    std::vector<TermEntry> primaryTerms;
    std::vector<TermEntry> secondaryTerms;
    // Each record of the catalogue once, in its order, with the Latin text that a query is matched against.
    struct LatinName {
        std::string id;
        std::string searched;
    };
    std::vector<LatinName> latinNames;
};

} // namespace soma

/*
 * Turns typed text into result rows, and a chosen row back into the arguments that open a model.
 * The term lists and the catalogue are read once and kept. A search picks one language's terms by
 * the script of the query, matches their names and looks up the id of each match in the catalogue
 * to learn which model to open. Without a catalogue there are no rows, whatever the term lists
 * hold.
 */
#include "viewer/screen/structure_search.h"

#include "engine/io/resources.h"
#include "engine/text/text.h"
#include "engine/ui/paint/text_layout.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/model_kinds.h"
#include "ui/texts.h"
#include "viewer/screen/viewer_entry_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

namespace soma {
namespace {

constexpr std::string_view kHighlightOpen = "<b>";
constexpr std::string_view kHighlightClose = "</b>";

// The words that follow a name in its own language.
struct FamilyTexts {
    std::string_view leftSide;
    std::string_view rightSide;
};

// Primary means Russian and secondary English, the same pairing as primaryTerms and
// secondaryTerms; Latin names borrow the English words.
constexpr FamilyTexts kPrimaryFamily{"(слева)", "(справа)"};
constexpr FamilyTexts kSecondaryFamily{"(left)", "(right)"};

// The side follows the name after a space.
void AppendSide(std::string& caption, std::string_view side) {
    if (!text::IsBlank(side))
        caption.append(" ").append(text::Trim(side));
}

std::size_t IdCount(const CatalogueEntry& entry) {
    return entry.ids.empty() ? std::numeric_limits<std::int32_t>::max() : entry.ids.size();
}

} // namespace

// Sets loaded before anything is read, so a catalogue that fails to load is not tried again by
// later searches.
void StructureSearch::LoadSearchData() {
    loaded = true;
    catalogue = resources.LoadJson<ViewerCatalogue>(kViewerCataloguePath);
    primaryTerms = LoadTermLists(resources, kRussian);
    secondaryTerms = LoadTermLists(resources, kEnglish);
    latinNames.clear();
    if (!catalogue)
        return;
    // Ids that differ only in case are one record. The spelling kept is the first one met in the
    // catalogue, so the exact comparison in FindHost finds it.
    std::set<std::string, std::less<>> seen;
    for (const CatalogueEntry& entry : catalogue->entries)
        for (const std::string& id : entry.ids)
            if (seen.insert(text::FoldCase(id)).second)
                latinNames.push_back({id, LatinCaption(id, false)});
}

std::vector<TermEntry> StructureSearch::LoadTermLists(const Resources& resources, std::string_view language) {
    std::vector<TermEntry> terms;
    for (const std::string_view list : kTermLists)
        if (const std::optional<TermListFile> file = resources.LoadJson<TermListFile>(TermListPath(list, language)))
            terms.insert(terms.end(), file->terms.begin(), file->terms.end());
    return terms;
}

const CatalogueEntry* StructureSearch::FindHost(const ViewerCatalogue& catalogue, std::string_view id) {
    const CatalogueEntry* host = nullptr;
    for (const CatalogueEntry& entry : catalogue.entries) {
        // Only a strictly smaller entry is worth searching: of entries with 200, 40 and 40 ids
        // that all hold the id, the second is returned.
        if (host && IdCount(entry) >= IdCount(*host))
            continue;
        if (std::ranges::find(entry.ids, id) != entry.ids.end())
            host = &entry;
    }
    return host;
}

// Matches are located in the raw text and each piece is escaped on its own, because escaping first
// would shift the offsets. For "Femur" and the query "em" the match has offset 1 and size 2, which
// gives "F", then "em" in bold, then "ur".
std::string StructureSearch::HighlightMatches(std::string_view text, std::string_view query) {
    std::string marked;
    std::size_t done = 0;
    for (const text::Range& match : text::FindAllIgnoreCase(text, query)) {
        marked += ui::EscapeRichText(text.substr(done, match.offset - done));
        marked += kHighlightOpen;
        marked += ui::EscapeRichText(text.substr(match.offset, match.size));
        marked += kHighlightClose;
        done = match.End();
    }
    marked += ui::EscapeRichText(text.substr(done));
    return marked;
}

void StructureSearch::Prepare() {
    if (!loaded)
        LoadSearchData();
}

std::vector<SearchResultRow> StructureSearch::Search(std::string_view query) {
    if (query.empty())
        return {};
    Prepare();
    if (!catalogue)
        return {};
    const bool primary = text::ContainsCyrillic(query);
    const std::vector<TermEntry>& terms = primary ? primaryTerms : secondaryTerms;
    const FamilyTexts& family = primary ? kPrimaryFamily : kSecondaryFamily;
    const std::string group = Tr(localization, kGroupKey);
    // The side is written in the language of the name it follows, whatever the interface's language is.
    const std::string_view leftSide = family.leftSide, rightSide = family.rightSide;

    std::vector<SearchResultRow> rows;
    // Views into the ids held by the term lists and latinNames, which must stay unchanged until
    // the search ends.
    std::vector<std::string_view> found;
    std::size_t candidates = 0;
    const auto add = [&](std::string caption, std::string_view id) {
        // Counted before the host is looked up: 30 matches of which 4 have no host give 26 rows.
        ++candidates;
        found.push_back(id);
        if (const CatalogueEntry* host = FindHost(*catalogue, id))
            rows.push_back({group, HighlightMatches(caption, query), host->key + kPayloadSeparator + std::string(id)});
    };
    for (const TermEntry& term : terms) {
        if (candidates == kMaxCandidates)
            return rows;
        if (term.name.empty() || !text::ContainsIgnoreCase(term.name, query))
            continue;
        // The query is compared with the bare name, but the highlight runs over the whole caption:
        // "e" is marked in both words of "Femur (left)".
        std::string caption = term.name;
        if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Left)))
            AppendSide(caption, leftSide);
        else if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Right)))
            AppendSide(caption, rightSide);
        add(std::move(caption), term.id);
    }
    if (primary)
        return rows;
    // The Latin names are the records' own, which the catalogue holds; they follow the English ones, each for a
    // structure that no English name has found.
    for (const LatinName& latin : latinNames) {
        if (candidates == kMaxCandidates)
            return rows;
        // The searched text has no side words, so the query "left" does not bring up every left
        // record.
        if (!text::ContainsIgnoreCase(latin.searched, query) ||
            std::ranges::any_of(found, [&](std::string_view one) { return text::EqualsIgnoreCase(one, latin.id); }))
            continue;
        add(LatinCaption(latin.id), latin.id);
    }
    return rows;
}

// Only the first separator splits the id. The side is read from the host part, whose suffix is cut
// off before the landmark is put in front: landmark Y on a right-sided host X reads "Y, X
// (right)".
std::string StructureSearch::LatinCaption(std::string_view id, bool withSide) {
    // A landmark's record is "<host>_<landmark>": it reads as the landmark on its host, whose side is the landmark's.
    const std::size_t separator = id.find(kKeySeparator);
    const std::string_view record = separator == id.npos ? id : id.substr(0, separator);
    const std::optional<Side> side = text::EndsWithIgnoreCase(record, SideSuffix(Side::Left)) ? Side::Left
                                     : text::EndsWithIgnoreCase(record, SideSuffix(Side::Right))
                                         ? Side::Right
                                         : std::optional<Side>();
    std::string caption(text::Trim(WithoutSideSuffix(record)));
    if (separator != id.npos)
        caption = fmt::format("{}, {}", text::Trim(id.substr(separator + 1)), caption);
    if (side && withSide)
        AppendSide(caption, *side == Side::Left ? kSecondaryFamily.leftSide : kSecondaryFamily.rightSide);
    return caption;
}

// The payload "k|s" gives the key "k" and the focus name "s". Both parts must be filled even for a
// detail model, which then drops the second.
std::optional<ContentLoadingArgs> StructureSearch::OpenArguments(std::string_view payload) {
    const std::vector<std::string> parts = text::Split(payload, kPayloadSeparator);
    if (parts.size() < 2 || text::IsBlank(parts[0]) || text::IsBlank(parts[1]))
        return std::nullopt;
    const std::string& key = parts[0];
    if (text::Contains(key, kFreshModelMarker))
        return ContentLoadingArgs{.key = key, .resetViewAfterLoad = true};
    return ContentLoadingArgs{.key = key, .next = ViewerEntryArgs{.focusName = parts[1]}};
}

} // namespace soma

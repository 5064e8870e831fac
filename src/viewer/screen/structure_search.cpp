#include "viewer/screen/structure_search.h"

#include "engine/io/resources.h"
#include "engine/text/text.h"
#include "engine/ui/paint/text_layout.h"
#include "services/vocabulary/content_keys.h"
#include "ui/texts.h"
#include "viewer/screen/viewer_entry_args.h"

#include <algorithm>
#include <limits>

namespace soma {
namespace {

constexpr std::string_view kHighlightOpen = "<b>";
constexpr std::string_view kHighlightClose = "</b>";

// The words that follow a name in its own language.
struct FamilyTexts {
    std::string_view leftSide;
    std::string_view rightSide;
};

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

void StructureSearch::LoadSearchData() {
    loaded = true;
    catalogue = resources.LoadJson<ViewerCatalogue>(kViewerCataloguePath);
    primaryTerms = LoadTermLists(resources, kRussian);
    secondaryTerms = LoadTermLists(resources, kEnglish);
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
        if (host && IdCount(entry) >= IdCount(*host))
            continue;
        if (std::ranges::find(entry.ids, id) != entry.ids.end())
            host = &entry;
    }
    return host;
}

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
    std::size_t candidates = 0;
    for (const TermEntry& term : terms) {
        if (candidates == kMaxCandidates)
            break;
        if (term.name.empty() || !text::ContainsIgnoreCase(term.name, query))
            continue;
        ++candidates;
        const CatalogueEntry* host = FindHost(*catalogue, term.id);
        if (!host)
            continue;
        std::string caption = term.name;
        if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Left)))
            AppendSide(caption, leftSide);
        else if (text::EndsWithIgnoreCase(term.id, SideSuffix(Side::Right)))
            AppendSide(caption, rightSide);
        rows.push_back({group, HighlightMatches(caption, query), host->key + kPayloadSeparator + term.id});
    }
    return rows;
}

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

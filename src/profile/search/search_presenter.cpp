#include "profile/search/search_presenter.h"

#include "engine/text/text.h"
#include "engine/ui/paint/text_layout.h"
#include "ui/texts.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_entry_args.h"

namespace soma {

namespace {

// The two languages of the content: Russian, looked up when the query is Cyrillic, and English.
constexpr std::string_view kLanguageA = "ru";
constexpr std::string_view kLanguageB = "en";

// A side is named in the language of the name it follows, not in the interface's.
struct SideText {
    std::string_view suffix;
    std::string_view russian;
    std::string_view english;
};

constexpr std::array<SideText, 2> kSideTexts{{
    {"(l)", "левая", "left"},
    {"(r)", "правая", "right"},
}};

std::size_t NameCount(const CatalogueEntry& entry) {
    return entry.ids.empty() ? std::numeric_limits<std::size_t>::max() : entry.ids.size();
}

// A landmark's record is named "<host>_<label>"; it reads as "<label>, <host>".
std::string DisplayName(std::string_view name) {
    const std::size_t separator = name.find(kKeySeparator);
    if (separator == name.npos)
        return std::string(name);
    return fmt::format("{}, {}", name.substr(separator + 1), name.substr(0, separator));
}

} // namespace

SearchPresenter::SearchPresenter(SearchView& view, INavigationService& navigation, ILogService& log,
                                 ILocalizationService& localization, const Resources& resources)
    : ScreenPresenterOf(navigation, log), view(view), localization(localization), resources(resources) {
    connections += view.queryChanged.Connect([this](const std::string& text) { Search(text); });
    connections += view.modeChanged.Connect([this](int value) {
        mode = value;
        Search(query);
    });
    connections += view.resultClicked.Connect(
        [this](const std::string& target, const std::string& key) { OnResultClicked(target, key); });
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    // The header and the sides follow the language.
    connections += localization.languageChanged.Connect([this] {
        if (this->view.IsShowing())
            Search(query);
    });
    catalogue = resources.LoadJson<ViewerCatalogue>(kViewerCataloguePath);
    if (!catalogue)
        this->log.Error("The catalogue of models '{}' is missing: the search finds nothing", kViewerCataloguePath);
}

void SearchPresenter::OnDispose() {
    connections.Clear();
}

void SearchPresenter::OnNavigatedTo() {
    query.clear();
    mode = 0;
    view.ShowView();
}

void SearchPresenter::OnNavigatedFrom() {
    view.HideView();
}

std::vector<SearchHit> SearchPresenter::FindInCatalogue(const ViewerCatalogue& catalogue, std::string_view query) {
    std::vector<SearchHit> hits;
    const auto countOf = [&](std::string_view target) {
        const auto found = std::ranges::find(catalogue.entries, target, &CatalogueEntry::key);
        return found == catalogue.entries.end() ? std::numeric_limits<std::size_t>::max() : NameCount(*found);
    };
    for (const CatalogueEntry& entry : catalogue.entries)
        for (const std::string& name : entry.ids) {
            if (!text::ContainsIgnoreCase(name, query))
                continue;
            const auto same = std::ranges::find_if(
                hits, [&](const SearchHit& hit) { return text::EqualsIgnoreCase(hit.name, name); });
            if (same == hits.end()) {
                hits.push_back({name, entry.key});
            } else if (entry.ids.size() < countOf(same->target)) {
                // A more specific model takes the name over, and the row moves to the end.
                hits.erase(same);
                hits.push_back({name, entry.key});
            }
        }
    return hits;
}

void SearchPresenter::Search(std::string text) {
    query = std::move(text);
    view.ClearResults();
    if (text::IsBlank(query)) {
        view.ShowIdle();
        return;
    }
    // Only structures can be searched for; the other kinds find nothing.
    if (mode != 0) {
        view.ShowNoResults();
        return;
    }
    rowCount = 0;
    shownKeys.clear();
    const std::string trimmed(text::Trim(query));
    if (text::ContainsCyrillic(trimmed)) {
        SearchTerms(kLanguageA);
    } else {
        // The English names come first and the Latin ones after them, each for a structure not named yet. Asking the
        // catalogue first, as before, hid the English names of every query that also begins a Latin one ("deltoid").
        SearchTerms(kLanguageB);
        const std::vector<SearchHit> hits = catalogue ? FindInCatalogue(*catalogue, trimmed) : std::vector<SearchHit>();
        for (const SearchHit& hit : hits) {
            if (rowCount >= kMaxRows)
                break;
            if (std::ranges::none_of(shownKeys,
                                     [&](const std::string& key) { return text::EqualsIgnoreCase(key, hit.name); }))
                AddResult(StructureSearch::HighlightMatches(DisplayName(hit.name), trimmed), hit.target, hit.name);
        }
    }
    if (rowCount == 0)
        view.ShowNoResults();
}

void SearchPresenter::SearchTerms(std::string_view language) {
    const std::string trimmed(text::Trim(query));
    if (!catalogue)
        return;
    for (const TermEntry& term : StructureSearch::LoadTermLists(resources, language)) {
        if (rowCount >= kMaxRows)
            return;
        if (!text::ContainsIgnoreCase(term.name, trimmed))
            continue;
        // The smallest model that holds a structure shows it best; ties keep the catalogue's order.
        const CatalogueEntry* model = StructureSearch::FindHost(*catalogue, term.id);
        if (!model)
            continue;
        std::string label = StructureSearch::HighlightMatches(term.name, trimmed);
        for (const SideText& side : kSideTexts)
            if (text::EndsWithIgnoreCase(term.id, side.suffix)) {
                label += ui::EscapeRichText(fmt::format(", {}", language == kLanguageA ? side.russian : side.english));
                break;
            }
        AddResult(std::move(label), model->key, term.id);
    }
}

void SearchPresenter::AddResult(std::string label, std::string target, std::string key) {
    if (rowCount == 0)
        view.AddResultsHeader(Tr(localization, "search.mode.structures"_text));
    shownKeys.push_back(key);
    view.AddResultRow(label, std::move(target), std::move(key));
    ++rowCount;
}

void SearchPresenter::OnResultClicked(const std::string& target, const std::string& key) {
    if (text::IsBlank(target)) {
        log.Warning("The result '{}' leads nowhere", key);
        return;
    }
    log.Info("Search result: '{}' in '{}'", key, target);
    if (text::Contains(target, kFreshTargetMarker)) {
        navigation.Open<ContentLoadingView>(ContentLoadingArgs{.key = target, .resetViewAfterLoad = true});
        return;
    }
    navigation.Open<ContentLoadingView>(ContentLoadingArgs{.key = target, .next = ViewerEntryArgs{.focusName = key}});
}

} // namespace soma

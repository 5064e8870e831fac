/*
 * Fills the item list with categories or search results and opens what the user picks. Navigation,
 * typing, a language change and a catalogue change all lead to Reload, which cancels the load
 * before it and starts LoadRowsAsync; that builds the rows from filterText, awaits their
 * thumbnails and hands them to the view. An empty filterText means categories. Handlers are
 * connected only between arriving at the screen and leaving it.
 */
#include "reader/item_list/item_list_presenter.h"

#include "reader/item_list/catalogue_text.h"
#include "reader/item_list/list_thumbnails.h"
#include "services/settings/start_content_key.h"
#include "ui/content_loading_args.h"
#include "ui/library_args.h"
#include "ui/tab_bar.h"

namespace soma {

// Incomplete types are enough here, as they serve only as template arguments that tell the
// navigation which screen to open.
class HomeView;
class ProfileMenuView;
class SearchView;
class ViewerView;

namespace {

bool Holds(std::string_view text, std::string_view query) {
    return !text::IsBlank(text) && text::ContainsIgnoreCase(text, query);
}

} // namespace

ItemListPresenter::ItemListPresenter(ItemListView& view, INavigationService& navigation, ILogService& log,
                                     ILocalizationService& localization, const IContentItemSource& items,
                                     IContentCatalogue& catalogue, IPersistedStringSet& opened,
                                     ITextureLoader& textures, ICurrentModelKey& currentKey,
                                     const StartContentKeyStore* startKeys)
    : ScreenPresenterOf(navigation, log),
      view(view),
      localization(localization),
      items(items),
      catalogue(catalogue),
      opened(opened),
      textures(textures),
      currentKey(currentKey),
      startKeys(startKeys) {}

void ItemListPresenter::OnNavigatedTo() {
    // Coming back starts afresh, with the categories.
    filterText.clear();
    // The search field and the view's flags are reset before the handlers are connected, and the
    // load comes last, when filterText is already empty, so it builds categories.
    ApplyTexts();
    view.Show();
    view.ClearSearch();
    view.SetSearchActive(false);
    view.SetExpanded(true);
    Subscribe();
    Reload();
}

void ItemListPresenter::OnNavigatedFrom() {
    // Cancelled on leaving, so that a load still waiting for thumbnails does not fill a hidden
    // list.
    CancelLoad();
    view.Hide();
    Unsubscribe();
}

void ItemListPresenter::OnDispose() {
    CancelLoad();
    Unsubscribe();
}

void ItemListPresenter::Subscribe() {
    // Arriving twice without leaving in between must not connect the handlers a second time, or
    // one click would open its target twice.
    if (!handlers.IsEmpty())
        return;
    handlers += view.rowSelected.Connect([this](const std::string& key) { OnRowSelected(key); });
    handlers += view.searchTextChanged.Connect([this](const std::string& value) { OnSearchChanged(value); });
    handlers += view.tabClicked.Connect([this](ItemListView::Tab tab) { OnTab(tab); });
    // Row texts are translated while the rows are built, so a new language needs a whole reload
    // and not just new captions.
    handlers += localization.languageChanged.Connect([this] {
        ApplyTexts();
        Reload();
    });
    handlers += catalogue.changed.Connect([this] { Reload(); });
}

void ItemListPresenter::Unsubscribe() {
    handlers.Clear();
}

void ItemListPresenter::ApplyTexts() {
    view.SetTexts(Tr(localization, "items.search.placeholder"_text), Tr(localization, "items.expand"_text));
}

void ItemListPresenter::CancelLoad() {
    // Cancelling has to come before the reset: the running load learns that it is outdated only
    // through its token.
    if (load)
        load->Cancel();
    load.reset();
}

void ItemListPresenter::Reload() {
    CancelLoad();
    load.emplace();
    view.ShowEmpty(Tr(localization, "items.loading"_text));
    loading =
        RunGuardedAsync([this, token = load->Token()] { return LoadRowsAsync(token); }, std::string(kOperationName));
}

// The rows are built before the first wait, and searching is kept in a local, because filterText
// may change during the await and the choice below must fit the rows that were built.
Task<> ItemListPresenter::LoadRowsAsync(CancellationToken token) {
    const bool searching = !filterText.empty();
    std::vector<ListRowData> rows = searching ? BuildSearchRows(filterText) : BuildGroupRows();
    rows = co_await list_thumbnails::LoadThumbnailsAsync(std::move(rows), &textures, &log, token);
    // A newer load or leaving the screen has cancelled this one, so the view now belongs to
    // someone else and is left untouched.
    if (token.IsCancelled())
        co_return;
    // Only a search without results gets the notice; an empty set of categories goes to ShowRows
    // and leaves the list empty.
    if (searching && rows.empty())
        view.ShowNotice(Tr(localization, "items.nothingFound"_text));
    else
        view.ShowRows(rows);
}

bool ItemListPresenter::IsListable(const ContentItem* item) {
    return item && !text::IsBlank(item->id) && !text::IsBlank(item->body) && !item->partPatterns.empty();
}

bool ItemListPresenter::MatchesQuery(const ContentItem& item, std::string_view query) {
    if (Holds(item.title, query) || Holds(item.subtitle, query))
        return true;
    // With a limit of 3, a two-letter query found only in the body does not match, while a
    // three-letter one does.
    return text::Length(query) >= kBodySearchLength && Holds(item.body, query);
}

// Expects an item that MatchesQuery has accepted: 2 is returned without looking at the body.
int ItemListPresenter::MatchRank(const ContentItem& item, std::string_view query) {
    if (Holds(item.title, query))
        return 0;
    return Holds(item.subtitle, query) ? 1 : 2;
}

std::vector<CategoryInfo> ItemListPresenter::Groups() const {
    std::vector<CategoryInfo> groups = catalogue.Categories();
    if (groups.empty())
        for (const TermSection& section : static_terms::DefaultSections())
            groups.push_back({std::string(section.key), std::string(section.label), std::string(section.title)});
    return groups;
}

std::vector<ListRowData> ItemListPresenter::BuildGroupRows() const {
    std::vector<ListRowData> rows;
    for (const CategoryInfo& category : Groups()) {
        // The short name over the title, as the library's rows put the number over it.
        ListRowData row{
            .key = category.key,
            .firstLine = CatalogueText(localization, catalogue.GetCategorySubtitleKey(category.key), category.subtitle),
            .secondLine = CatalogueText(localization, catalogue.GetCategoryTitleKey(category.key), category.title)};
        // The first listable entry lends the category its picture. A category without one still
        // gets its row, just with no image candidates.
        for (const CategoryEntry& entry : catalogue.GetEntries(category.key))
            if (const ContentItem* item = items.GetItem(entry.itemId); IsListable(item)) {
                row.imageCandidates = list_thumbnails::BuildThumbnailCandidates(*item);
                break;
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ListRowData> ItemListPresenter::BuildSearchRows(std::string_view query) const {
    struct Found {
        const ContentItem* item;
        int position;
        int rank;
    };
    std::vector<Found> found;
    int position = 0;
    for (const ContentItem& item : items.Items()) {
        if (!IsListable(&item))
            continue;
        // Counted for every listable item, matching or not, so an item shows the same number
        // whatever the query: if only the third listable item matches, its row says 3.
        ++position;
        if (MatchesQuery(item, query))
            found.push_back({&item, position, MatchRank(item, query)});
    }
    // The stable sort keeps the source order within a rank: items at positions 1, 2, 3 and 4 with
    // ranks 2, 0, 1 and 0 come out as 2, 4, 3, 1. The cut must follow the sort, or a title match
    // late in the source could be lost to earlier body matches.
    std::ranges::stable_sort(found, [](const Found& a, const Found& b) { return a.rank < b.rank; });
    if (found.size() > kSearchLimit)
        found.resize(kSearchLimit);

    // The pattern comes from the translations, so fmt can parse it only at run time.
    const std::string format = Tr(localization, "items.position"_text);
    std::vector<ListRowData> rows;
    for (const Found& match : found)
        rows.push_back({.key = match.item->id,
                        .firstLine = fmt::format(fmt::runtime(format), match.position),
                        .secondLine = match.item->title,
                        .detail = match.item->subtitle,
                        .isMarked = opened.Items().Contains(match.item->id),
                        .imageCandidates = list_thumbnails::BuildThumbnailCandidates(*match.item)});
    return rows;
}

void ItemListPresenter::OnRowSelected(const std::string& key) {
    if (key.empty())
        return;
    // Rows of both kinds report through the same signal, so the key itself decides. Categories are
    // tried first; a key shared with an item would open the library.
    const std::vector<CategoryInfo> categories = Groups();
    if (std::ranges::any_of(categories, [&](const CategoryInfo& category) { return category.key == key; })) {
        navigation.Open<LibraryView>(LibraryArgs{.key = key});
        return;
    }
    if (!items.GetItem(key)) {
        log.Warning("The item list has no item '{}'", key);
        return;
    }
    // Recorded here so that later search results show the item as marked.
    opened.Add(key);
    navigation.Open<ContentLoadingView>(ContentLoadingArgs{.item = key});
}

void ItemListPresenter::OnSearchChanged(std::string_view value) {
    const std::string typed(text::Trim(value));
    // A change that the field no longer holds is an old one.
    if (!typed.empty() && text::IsBlank(view.SearchText()))
        return;
    // Text of blanks alone is trimmed to nothing, which ends the search and brings the categories
    // back.
    filterText = typed;
    view.SetSearchActive(!filterText.empty());
    Reload();
}

void ItemListPresenter::OnTab(ItemListView::Tab tab) {
    switch (tab) {
    case ItemListView::Tab::Home:
        return navigation.Open<HomeView>();
    case ItemListView::Tab::Content:
        // A model already loaded is shown as it is.
        if (!currentKey.Key().empty())
            return navigation.Open<ViewerView>();
        // Without a loaded model the content tab starts from the stored start key, or from the
        // default one when no store was given.
        return navigation.Open<ContentLoadingView>(
            TabBar::ContentTabArgs(startKeys ? startKeys->GetStartContentKey() : std::string(kDefaultStartKey)));
    case ItemListView::Tab::Search:
        return navigation.Open<SearchView>();
    case ItemListView::Tab::Profile:
        return navigation.Open<ProfileMenuView>();
    }
}

} // namespace soma

/*
 * Drives the library screen: it turns the current section into a page of rows and answers the
 * view's requests. A change of section, language or catalogue leads to RefreshPage, which cancels
 * the running load, shows a loading state and builds the page asynchronously. The section key is
 * the shared state; it is set before a load starts, settled when the page arrives and stored in
 * the user's settings as the place to return to.
 */
#include "home/library/library_presenter.h"

#include "content/library/static_term_tables.h"
#include "engine/text/numbers.h"
#include "home/library/library_contents.h"
#include "home/library/library_thumbnails.h"
#include "home/term_sheet/term_sheet_args.h"
#include "reader/item_list/catalogue_text.h"
#include "reader/item_list/item_list_presenter.h"
#include "reader/item_list/list_thumbnails.h"
#include "ui/content_loading_args.h"

namespace soma {

LibraryPresenter::LibraryPresenter(LibraryView& view, INavigationService& navigation, ILogService& log,
                                   const IContentItemSource& items, IContentCatalogue& catalogue,
                                   IPersistedStringSet& opened, ILocalizationService& localization,
                                   ITextureLoader& textures, IUserSettings& settings)
    : ScreenPresenterOf(navigation, log),
      view(view),
      items(items),
      catalogue(catalogue),
      opened(opened),
      localization(localization),
      textures(textures),
      settings(settings),
      sectionKey(static_terms::DefaultSectionKey()) {}

void LibraryPresenter::OnNavigatedTo(const LibraryArgs& args) {
    // Going back here shows the section that the library was opened with, as it was opened.
    sectionKey = text::IsBlank(args.key) ? std::string(static_terms::DefaultSectionKey()) : args.key;
    Subscribe();
    view.Show();
    RefreshPage();
}

void LibraryPresenter::OnNavigatedFrom() {
    // Cancelled first, so that a page still loading is not shown on a view that has been left.
    CancelLoad();
    view.Hide();
    Unsubscribe();
}

void LibraryPresenter::OnDispose() {
    CancelLoad();
    Unsubscribe();
}

void LibraryPresenter::Subscribe() {
    // Connects once only: while handlers are held, another call changes nothing, and no request is
    // answered twice.
    if (!handlers.IsEmpty())
        return;
    handlers += view.backRequested.Connect([this] { navigation.OpenAsRoot<ItemListView>(); });
    handlers += view.itemChosen.Connect([this](const std::string& id) { OpenEntry(id); });
    handlers += view.sectionStepRequested.Connect([this](int delta) { StepSection(delta); });
    handlers += localization.languageChanged.Connect([this] { RefreshPage(); });
    handlers += catalogue.changed.Connect([this] { RefreshPage(); });
}

void LibraryPresenter::Unsubscribe() {
    handlers.Clear();
}

void LibraryPresenter::CancelLoad() {
    if (load)
        load->Cancel();
    load.reset();
}

// The order matters: the old load is cancelled before a new source replaces it, so the earlier
// load finds its own token cancelled and drops its page. The view shows the section's title at
// once, while the rows are still being built.
void LibraryPresenter::RefreshPage() {
    RememberSection();
    CancelLoad();
    load.emplace();
    ShowLoadingState();
    loading =
        RunGuardedAsync([this, token = load->Token()] { return LoadPageAsync(token); }, std::string(kOperationName));
}

// The key is copied into BuildPageAsync, so a step to another section during the load does not
// change the page being built.
Task<> LibraryPresenter::LoadPageAsync(CancellationToken token) {
    LibraryPage page = co_await BuildPageAsync(sectionKey, token);
    // Checked after the wait and before anything is written, so an overtaken load changes neither
    // the section nor the view.
    if (token.IsCancelled())
        co_return;
    // The page's key can differ from the one asked for: an unknown key has become the first
    // section's, and the letter case is that of the list. It is remembered again for that reason.
    sectionKey = page.sectionKey;
    view.ShowPage(page);
    RememberSection();
}

// Runs at least once for each refresh, so it compares the values before and after and saves only
// on a difference. A change of language alone writes nothing.
void LibraryPresenter::RememberSection() {
    const UserSettingsData before = settings.Values();
    settings.Set(&UserSettingsData::lastRoute, std::string(kLibraryRoute));
    settings.Set(&UserSettingsData::lastRouteArgument, sectionKey);
    if (settings.Values() != before)
        saving = settings.SaveAsync();
}

std::vector<CategoryInfo> LibraryPresenter::Sections() const {
    return library_contents::Sections(catalogue);
}

CategoryInfo LibraryPresenter::SectionOf(std::string_view key) const {
    return library_contents::SectionOf(catalogue, key);
}

std::vector<CategoryEntry> LibraryPresenter::EntriesOf(std::string_view key) const {
    return library_contents::Entries(catalogue, key);
}

std::string LibraryPresenter::SectionTitle(const CategoryInfo& section) const {
    return CatalogueText(localization, catalogue.GetCategoryTitleKey(section.key), section.title);
}

std::vector<std::string> LibraryPresenter::SectionLabels() const {
    std::vector<std::string> labels;
    // Goes through the same merged list as IndexOfSection, so a label's position matches the
    // page's section index. A section without a subtitle is labelled by its title.
    for (const CategoryInfo& section : Sections())
        labels.push_back(CatalogueText(localization, catalogue.GetCategorySubtitleKey(section.key),
                                       text::IsBlank(section.subtitle) ? section.title : section.subtitle));
    return labels;
}

int LibraryPresenter::IndexOfSection(std::string_view key) const {
    const std::vector<CategoryInfo> sections = Sections();
    // A blank or unknown key counts as the first section, in line with SectionOf.
    if (text::IsBlank(key))
        return 0;
    const auto found = std::ranges::find_if(
        sections, [&](const CategoryInfo& section) { return text::EqualsIgnoreCase(section.key, key); });
    return found == sections.end() ? 0 : static_cast<int>(found - sections.begin());
}

void LibraryPresenter::ShowLoadingState() {
    // Resolved first, so that the title and the index belong to the same section even when the key
    // is unknown.
    const CategoryInfo section = SectionOf(sectionKey);
    view.ShowLoading(Tr(localization, "library.title"_text), SectionTitle(section),
                     Tr(localization, "items.loading"_text), IndexOfSection(section.key),
                     static_cast<int>(Sections().size()));
}

// Rows are made in the order of the entries and numbered from 1. The thumbnails are awaited for
// all rows together, and the page is put together only after that.
Task<LibraryPage> LibraryPresenter::BuildPageAsync(std::string key, CancellationToken token) {
    const CategoryInfo section = SectionOf(key);
    std::vector<ListRowData> rows;
    const std::vector<CategoryEntry> entries = EntriesOf(section.key);
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (std::optional<ListRowData> row = BuildRow(entries[index], static_cast<int>(index) + 1))
            rows.push_back(std::move(*row));
    rows = co_await list_thumbnails::LoadThumbnailsAsync(std::move(rows), &textures, &log, token);
    co_return LibraryPage{.sectionKey = section.key,
                          .title = Tr(localization, "library.title"_text),
                          .sectionTitle = SectionTitle(section),
                          .noteText = Tr(localization, "library.note"_text),
                          .sectionIndex = IndexOfSection(section.key),
                          .sectionCount = static_cast<int>(Sections().size()),
                          .rows = std::move(rows),
                          .sectionLabels = SectionLabels()};
}

// Only a label of several words ending in a number of at least 1 is put into the user's language:
// "Part 12" becomes the translated entry text with 12. "Introduction" has one word and "Part 0" a
// number too small, so both stay as written.
std::string LibraryPresenter::FormatEntryLabel(ILocalizationService& localization, std::string_view label) {
    const std::vector<std::string> parts = text::Split(label, ' ');
    if (parts.size() < 2)
        return std::string(label);
    const std::optional<int> number = text::ParseInt(parts.back());
    if (!number || *number < 1)
        return std::string(label);
    return fmt::format(fmt::runtime(Tr(localization, "library.entry"_text)), *number);
}

// An entry without a label is numbered by its position in the list. A listable item fills the row
// with its own texts, mark and images; otherwise the entry's title is used, with no mark or image.
std::optional<ListRowData> LibraryPresenter::BuildRow(const CategoryEntry& entry, int position) const {
    const std::string label = text::IsBlank(entry.label)
                                  ? fmt::format(fmt::runtime(Tr(localization, "library.entry"_text)), position)
                                  : FormatEntryLabel(localization, entry.label);
    const ContentItem* item = items.GetItem(entry.itemId);
    if (ItemListPresenter::IsListable(item))
        return ListRowData{.key = item->id,
                           .firstLine = label,
                           .secondLine = item->title,
                           .detail = item->subtitle,
                           .isMarked = opened.Items().Contains(item->id),
                           .imageCandidates = library_thumbnails::BuildThumbnailCandidates(*item)};
    return ListRowData{.key = entry.itemId,
                       .firstLine = label,
                       .secondLine = CatalogueText(localization, catalogue.GetItemTitleKey(entry.itemId), entry.title)};
}

// A delta of 1 on the last of 10 sections gives index 9 again, and the call returns without
// loading the page anew.
void LibraryPresenter::StepSection(int delta) {
    const std::vector<CategoryInfo> sections = Sections();
    if (sections.empty())
        return;
    const auto found =
        std::ranges::find_if(sections, [&](const CategoryInfo& section) { return section.key == sectionKey; });
    const int current = found == sections.end() ? 0 : static_cast<int>(found - sections.begin());
    // Stepping never wraps around.
    const int target = std::clamp(current + delta, 0, static_cast<int>(sections.size()) - 1);
    if (target == current)
        return;
    // Set at once rather than when the page arrives, so two quick steps move two sections on; the
    // first load is cancelled by the second refresh.
    sectionKey = sections[target].key;
    RefreshPage();
}

// The id is a row's key: the item's id, or the entry's own where no listable item was found.
void LibraryPresenter::OpenEntry(const std::string& id) {
    // Any known item opens its content, even one that the list shows by the entry's own texts.
    if (items.GetItem(id)) {
        opened.Add(id);
        view.SetRowOpened(id, true);
        navigation.Open<ContentLoadingView>(ContentLoadingArgs{.item = id});
        return;
    }
    // Without an item there is no content to open and nothing is marked as opened. The section
    // goes along with the key.
    navigation.Open<TermSheetView>(TermSheetArgs{.key = id, .section = sectionKey});
}

} // namespace soma

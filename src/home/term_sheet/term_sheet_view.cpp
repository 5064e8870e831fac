/*
 * Fills the header, entry and note labels from a remembered section and entry. SetSelection stores
 * the pair and Refresh resolves it afresh, so a change of language or catalogue redraws the same
 * selection. The entries come from the catalogue when there is one, else from the static tables,
 * and both are copied into one local shape before the labels are written.
 */
#include "home/term_sheet/term_sheet_view.h"

#include "content/library/static_term_tables.h"
#include "engine/ui/label.h"
#include "home/library/library_contents.h"
#include "home/library/library_presenter.h"
#include "reader/item_list/catalogue_text.h"
#include "ui/tab_bar.h"

namespace soma {

TermSheetView::TermSheetView(ViewContext context, INavigationService* navigation, IContentCatalogue* catalogue,
                             const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)),
      catalogue(catalogue),
      sectionKey(static_terms::DefaultSectionKey()),
      entryId(static_terms::DefaultEntryId()) {
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    // Made once per document, so the tabs are bound once.
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, kTabName, startKeys);
    else
        TabBar::MarkActiveTab(Root(), kTabName);
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] { Refresh(); });
    if (catalogue)
        connections += catalogue->changed.Connect([this] { Refresh(); });
}

// A view that was destroyed explicitly runs Destroy a second time here, so its steps must bear
// repeating.
TermSheetView::~TermSheetView() {
    TermSheetView::Destroy();
}

void TermSheetView::Destroy() {
    // The handlers capture this view, so they are disconnected before the base class tears it
    // down.
    connections.Clear();
    tabs.Clear();
    ScreenView::Destroy();
}

void TermSheetView::SetSelection(std::string_view section, std::string_view entry) {
    // Each blank falls back on its own: a blank section with a given entry looks for that entry in
    // the default section.
    sectionKey = text::IsBlank(section) ? std::string(static_terms::DefaultSectionKey()) : std::string(section);
    entryId = text::IsBlank(entry) ? std::string(static_terms::DefaultEntryId()) : std::string(entry);
    Refresh();
}

std::string TermSheetView::CatalogueText(std::string_view key, std::string_view fallback) const {
    return Localization() ? soma::CatalogueText(*Localization(), key, fallback) : std::string(fallback);
}

void TermSheetView::Refresh() {
    struct Entry {
        std::string id;
        std::string label;
        std::string title;
    };
    std::string sectionTitle;
    std::string titleKey;
    std::vector<Entry> entries;
    if (catalogue) {
        // As the library lists them.
        const CategoryInfo section = library_contents::SectionOf(*catalogue, sectionKey);
        // Goes by the key of the section found, not the one asked for, so that the title and the
        // entries belong together.
        sectionTitle = CatalogueText(catalogue->GetCategoryTitleKey(section.key), section.title);
        for (const CategoryEntry& entry : library_contents::Entries(*catalogue, section.key))
            entries.push_back({entry.itemId, entry.label, entry.title});
    } else {
        const TermSection& section = static_terms::GetSection(sectionKey);
        sectionTitle = CatalogueText(static_terms::GetSectionTitleKey(section.key), section.title);
        for (const TermSectionEntry& entry : static_terms::GetSectionEntries(section.key))
            entries.push_back({std::string(entry.id), std::string(entry.label), std::string(entry.title)});
    }
    // Exact: an id in other letters is another entry, and the first one shows.
    const auto found = std::ranges::find_if(entries, [&](const Entry& entry) { return entry.id == entryId; });
    // With no entries at all this is an Entry of empty strings, since front() of an empty vector
    // is undefined.
    const Entry entry = found != entries.end() ? *found : entries.empty() ? Entry{} : entries.front();
    const std::string entryTitleKey =
        catalogue ? catalogue->GetItemTitleKey(entry.id) : std::string(static_terms::LookupTermTable(entry.id));

    // The pattern is a translated text, so fmt can check it only at run time; a placeholder
    // without an argument makes it throw.
    if (auto* header = FindElement<ui::Label>(kHeaderName))
        header->SetText(fmt::format(fmt::runtime(Tr(Localization(), "library.termSheet.header"_text)), sectionTitle));
    if (auto* label = FindElement<ui::Label>(kEntryName)) {
        const std::string number =
            Localization() ? LibraryPresenter::FormatEntryLabel(*Localization(), entry.label) : entry.label;
        label->SetText(fmt::format("{}{}{}", number, kSeparator, CatalogueText(entryTitleKey, entry.title)));
    }
    if (auto* note = FindElement<ui::Label>(kNoteName))
        note->SetText(Tr(Localization(), "library.termSheet.note"_text));
}

} // namespace soma

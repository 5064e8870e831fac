/*
 * Draws the item list screen: rows or a single message in a scroll view, a search field, an expand
 * button and the tabs. ShowRows and ShowMessage both empty the list through ClearRows before they
 * instantiate templates into it, and user actions leave as signals. The expand button and the
 * search state each set a flag, and UpdateListState alone turns the two into classes.
 */
#include "reader/item_list/item_list_view.h"

#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "ui/tab_bar.h"

namespace soma {
namespace {

struct TabButton {
    std::string_view name;
    ItemListView::Tab tab;
};

// The item list's own tab is marked and does nothing.
constexpr std::array<TabButton, 4> kTabs{{
    {"tab-home", ItemListView::Tab::Home},
    {"tab-atlas", ItemListView::Tab::Content},
    {"tab-search", ItemListView::Tab::Search},
    {"tab-profile", ItemListView::Tab::Profile},
}};

} // namespace

ItemListView::ItemListView(ViewContext context) : ScreenView(std::move(context)) {
    placeholderText = Tr(Localization(), "items.search.placeholder"_text);
    expandCaption = Tr(Localization(), "items.expand"_text);
    for (const TabButton& button : kTabs)
        connections += BindClick(button.name, [this, tab = button.tab] { tabClicked.Raise(tab); });
    connections += BindClick(kExpandName, [this] { SetExpanded(!expanded); });
    if (auto* field = FindElement<ui::TextField>(kSearchName))
        connections += field->On<ui::ChangeEvent<std::string>>(
            [this](ui::ChangeEvent<std::string>& event) { searchTextChanged.Raise(event.newValue); });
    // Removes whatever the layout itself placed in the list.
    if (ui::Element* list = List())
        list->Clear();
    TabBar::MarkActiveTab(Root(), kTabName);
    // Blank arguments keep the texts stored above, so this call only writes them to the elements.
    SetTexts("", "");
    UpdateListState();
}

// Handlers that captured this are dropped here even if nobody called Destroy before.
ItemListView::~ItemListView() {
    ItemListView::Destroy();
}

void ItemListView::Destroy() {
    connections.Clear();
    rowClicks.Clear();
    ScreenView::Destroy();
}

// Rows are children of the scroll view's content container, whereas the collapsed class goes on
// the scroll view itself.
ui::Element* ItemListView::List() const {
    auto* list = FindElement<ui::ScrollView>(kListName);
    return list ? &list->ContentContainer() : nullptr;
}

// Click connections, the key map and the elements describe the same rows and must be emptied
// together.
void ItemListView::ClearRows() {
    rowClicks.Clear();
    rowsByKey.Clear();
    if (ui::Element* list = List())
        list->Clear();
}

void ItemListView::ShowRows(std::span<const ListRowData> rows) {
    ui::Element* list = List();
    if (!list)
        return;
    ClearRows();
    for (const ListRowData& row : rows) {
        // A row without a key could be neither opened nor marked later, so it is left out.
        if (text::IsBlank(row.key))
            continue;
        ui::Element& button = GetDocument().Instantiate(kRowTemplate, *list);
        button.SetClass(kMarkedClass, row.isMarked);
        if (auto* first = button.Find<ui::Label>(kFirstLineName))
            first->SetText(row.firstLine);
        if (auto* second = button.Find<ui::Label>(kSecondLineName))
            second->SetText(row.secondLine);
        // The image pointer shares ownership with the thumbnail it lies in, so the thumbnail stays
        // alive as long as the element holds the image.
        if (row.thumbnail) {
            if (ui::Element* box = button.Find(kThumbnailName))
                box->AddClass(kHasImageClass);
            if (auto* image = button.Find<ui::ImageElement>(kImageName))
                image->SetImage(std::shared_ptr<const Image>(row.thumbnail, &row.thumbnail->image));
        }
        // The key is copied because the rows belong to the caller and may be gone by the time of a
        // click.
        rowClicks += button.OnClick([this, key = row.key] {
            if (Reporter())
                Reporter()->ReportClick(kRowTemplate);
            rowSelected.Raise(key);
        });
        // If a key occurs twice, both rows are shown but the map keeps the later one, and only
        // that one is reached by SetRowMarked.
        rowsByKey[row.key] = Handle<ui::Element>(button);
    }
    // The copies' own texts, such as the opened mark.
    LocalizeView();
    UpdateListState();
}

void ItemListView::ShowMessage(std::string_view templateName, std::string_view text) {
    ui::Element* list = List();
    if (!list)
        return;
    ClearRows();
    ui::Element& message = GetDocument().Instantiate(templateName, *list);
    if (auto* label = message.Find<ui::Label>(kMessageName))
        label->SetText(std::string(text));
    UpdateListState();
}

void ItemListView::ShowEmpty(std::string_view text) {
    ShowMessage(kEmptyTemplate, text::IsBlank(text) ? Tr(Localization(), "items.loading"_text) : std::string(text));
}

void ItemListView::ShowNotice(std::string_view text) {
    ShowMessage(kNoticeTemplate, text);
}

void ItemListView::SetRowMarked(std::string_view key, bool marked) {
    if (text::IsBlank(key))
        return;
    // Two checks: the key may have no row at present, and a handle may no longer refer to an
    // element.
    if (const Handle<ui::Element>* row = rowsByKey.Find(std::string(key)); row && *row)
        (*row)->SetClass(kMarkedClass, marked);
}

// A blank argument means "keep what was there": SetTexts("", "More") changes the caption and
// writes the old placeholder again.
void ItemListView::SetTexts(std::string_view placeholder, std::string_view caption) {
    if (!text::IsBlank(placeholder))
        placeholderText = placeholder;
    if (!text::IsBlank(caption))
        expandCaption = caption;
    if (auto* field = FindElement<ui::TextField>(kSearchName))
        field->SetPlaceholder(placeholderText);
    if (ui::Element* expand = FindElement(kExpandName))
        if (auto* label = dynamic_cast<ui::Label*>(expand->FindFirst({.className = kExpandCaptionClass})))
            label->SetText(expandCaption);
}

// Cleared without notification, so that emptying the field does not itself start a search.
void ItemListView::ClearSearch() {
    if (auto* field = FindElement<ui::TextField>(kSearchName))
        field->SetValueWithoutNotify("");
}

std::string ItemListView::SearchText() const {
    const auto* field = FindElement<ui::TextField>(kSearchName);
    return field ? field->Value() : std::string();
}

void ItemListView::SetSearchActive(bool active) {
    searchActive = active;
    UpdateListState();
}

void ItemListView::SetExpanded(bool value) {
    expanded = value;
    UpdateListState();
}

void ItemListView::UpdateListState() {
    // A search opens the list even when it is collapsed. The expanded flag is left as it was, so
    // with expanded false the list folds again when the search ends.
    const bool active = expanded || searchActive;
    if (ui::Element* list = FindElement(kListName))
        list->SetClass(kCollapsedClass, !active);
    if (ui::Element* expand = FindElement(kExpandName))
        expand->SetClass(kExpandActiveClass, active);
}

} // namespace soma

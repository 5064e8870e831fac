// The item list's view: a search field over the list of the catalogue's categories, or of the items found, each row
// with its thumbnail and two lines, under the tabs. It raises what the user does; its presenter decides what the list
// holds. Main thread only; the screen's handle owns it.
#pragma once

#include "reader/item_list/list_row.h"
#include "ui/screen_view.h"

namespace soma {

class ItemListView final : public ScreenView {
public:
    static constexpr std::string_view kSearchName = "items-search";
    static constexpr std::string_view kExpandName = "items-expand";
    static constexpr std::string_view kExpandCaptionClass = "items-expand-caption";
    static constexpr std::string_view kListName = "items-list";
    static constexpr std::string_view kTabName = "tab-library";
    // The document's templates.
    static constexpr std::string_view kRowTemplate = "list-row";
    static constexpr std::string_view kEmptyTemplate = "list-empty";
    static constexpr std::string_view kNoticeTemplate = "list-notice";
    // The parts of a row, which the library's rows share.
    static constexpr std::string_view kThumbnailName = "row-thumbnail";
    static constexpr std::string_view kImageName = "row-image";
    static constexpr std::string_view kFirstLineName = "row-first";
    static constexpr std::string_view kSecondLineName = "row-second";
    static constexpr std::string_view kMessageName = "list-message";
    // Classes the view sets.
    static constexpr std::string_view kMarkedClass = "opened";
    static constexpr std::string_view kHasImageClass = "has-image";
    static constexpr std::string_view kCollapsedClass = "collapsed";
    static constexpr std::string_view kExpandActiveClass = "expanded";

    enum class Tab { Home, Content, Search, Profile };

    explicit ItemListView(ViewContext context);
    ~ItemListView() override;
    void Destroy() override;

    // The rows in their order; a row with a blank key is left out. Of two rows with one key, the later one is marked
    // by SetRowMarked.
    void ShowRows(std::span<const ListRowData> rows);
    // One line instead of rows: the list is loading or empty; a blank text reads as loading.
    void ShowEmpty(std::string_view text);
    // One line instead of rows: nothing was found.
    void ShowNotice(std::string_view text);
    void ClearRows();
    void SetRowMarked(std::string_view key, bool marked);

    // Blank texts keep the default ones.
    void SetTexts(std::string_view placeholder, std::string_view caption);
    // Empties the field without a change of the search.
    void ClearSearch();
    std::string SearchText() const;
    void SetSearchActive(bool active);
    void SetExpanded(bool value);
    bool IsExpanded() const { return expanded; }
    // Neither expanded nor searching: the list is folded away.
    bool IsCollapsed() const { return !expanded && !searchActive; }

    Signal<const std::string&> rowSelected;
    Signal<const std::string&> searchTextChanged;
    Signal<Tab> tabClicked;

private:
    void UpdateListState();
    ui::Element* List() const;
    void ShowMessage(std::string_view templateName, std::string_view text);

    bool expanded = false;
    bool searchActive = false;
    std::string placeholderText;
    std::string expandCaption;
    OrderedMap<std::string, Handle<ui::Element>> rowsByKey;
    Connections connections;
    Connections rowClicks;
};

} // namespace soma

// The library's view: the section's title over its numbered entries, each a row with its thumbnail, the sections as
// tabs to click or to swipe between, a back button and the tab bar. It raises what the user does; its presenter fills
// it. Main thread only; the screen's handle owns it.
#pragma once

#include "reader/item_list/list_row.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;

// One section of the library as the view shows it.
struct LibraryPage {
    // The section actually shown, which may differ from the one asked for.
    std::string sectionKey;
    std::string title;
    std::string sectionTitle;
    std::string noteText;
    int sectionIndex = 0;
    int sectionCount = 0;
    std::vector<ListRowData> rows;
    // The short names of all sections, for their tabs.
    std::vector<std::string> sectionLabels;
};

class LibraryView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "library-back";
    static constexpr std::string_view kTitleName = "library-title";
    static constexpr std::string_view kSectionName = "library-section";
    static constexpr std::string_view kListName = "library-list";
    static constexpr std::string_view kSwipeName = "library-list";
    static constexpr std::string_view kSwipeClass = "library-swipe";
    static constexpr std::string_view kDotClass = "pager-dot";
    static constexpr std::string_view kDotLabelClass = "pager-label";
    static constexpr std::string_view kActiveDotClass = "active";
    // The scrolling row that holds the section tabs.
    static constexpr std::string_view kPagerScrollClass = "library-pager-scroll";
    static constexpr std::string_view kNoteTemplate = "library-note";
    static constexpr std::string_view kNoteName = "library-note-text";
    static constexpr std::string_view kTabName = "tab-library";
    // A sideways swipe of at least this many style pixels steps to the next or the previous section.
    static constexpr float kSwipeDistance = 40;

    LibraryView(ViewContext context, INavigationService* navigation, const StartContentKeyStore* startKeys);
    ~LibraryView() override;
    void Destroy() override;

    // The header at once, and a loading line in place of the rows.
    void ShowLoading(std::string_view title, std::string_view sectionTitle, std::string_view loadingText, int index,
                     int count);
    void ShowPage(const LibraryPage& page);
    // Exact; the first row of the key.
    void SetRowOpened(std::string_view key, bool opened);

    // The row buttons in their order, for tests and for focus.
    std::vector<ui::Element*> Rows() const;
    // The number of section tabs that the document has.
    int UpdatePager(int index, int count);

    Signal<> backRequested;
    Signal<const std::string&> itemChosen;
    Signal<int> sectionStepRequested;

private:
    void SetHeader(std::string_view title, std::string_view sectionTitle);
    void ClearRows();
    ui::Element* List() const;
    void BindSwipe(ui::Element& surface);
    void ReleaseSwipe();
    // Scrolls the row of tabs as little as it takes to show the current section's.
    void RevealCurrentTab();

    Connections connections;
    Connections tabs;
    Connections rowClicks;
    std::vector<std::string> sectionLabels;
    int shownIndex = 0;
    int activePointer = -1;
    float swipeStart = 0;
    Handle<ui::Element> captured;
    // A swipe that ends over a row does not also open it.
    bool swiped = false;
};

} // namespace soma

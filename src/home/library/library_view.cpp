/*
 * Fills the library's screen from page data and turns clicks, swipes and arrow keys into signals.
 * ShowLoading and ShowPage replace what the list holds and end in UpdatePager, which stores the
 * shown index that tab clicks measure their step from. A swipe follows one pointer from press to
 * release; if it was long enough, a flag makes the row or tab handler ignore the click that comes
 * with that release. Row handlers are kept apart from the other connections because they are
 * dropped at every refill.
 */
#include "home/library/library_view.h"

#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "reader/item_list/item_list_view.h"
#include "ui/tab_bar.h"

namespace soma {

LibraryView::LibraryView(ViewContext context, INavigationService* navigation, const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, kTabName, startKeys);
    else
        TabBar::MarkActiveTab(Root(), kTabName);
    std::vector<ui::Element*> surfaces{FindElement(kSwipeName), Root().FindFirst({.className = kSwipeClass})};
    // The name and the class may lead to the same element. The search covers only earlier entries,
    // so a repeated element is skipped and gets one set of handlers; a missing one is null and is
    // skipped as well.
    for (std::size_t index = 0; index < surfaces.size(); ++index)
        if (surfaces[index] &&
            std::find(surfaces.begin(), surfaces.begin() + index, surfaces[index]) == surfaces.begin() + index)
            BindSwipe(*surfaces[index]);
    // A section's tab steps from the section shown to it.
    const std::vector<ui::Element*> dots = Root().FindAll({.className = kDotClass});
    for (std::size_t index = 0; index < dots.size(); ++index)
        connections += dots[index]->OnClick([this, index = static_cast<int>(index)] {
            // The flag is taken down first, even when the tab is the current one, so a swipe's
            // click is used up either way. With section 2 shown, tab 4 raises 2 and tab 1 raises
            // -1.
            if (!std::exchange(swiped, false) && index != shownIndex)
                sectionStepRequested.Raise(index - shownIndex);
        });
    // The current section's tab comes into view once the row of tabs is laid out, and whenever its width changes.
    if (auto* pager = Root().FindFirst({.className = kPagerScrollClass})) {
        connections += pager->On<ui::GeometryChangedEvent>([this] { RevealCurrentTab(); });
        connections += pager->ContentContainer().On<ui::GeometryChangedEvent>([this] { RevealCurrentTab(); });
    }
    // The arrow keys step between the sections as a swipe does.
    connections += Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
        if (IsShowing() && (event.key == Key::Left || event.key == Key::Right)) {
            sectionStepRequested.Raise(event.key == Key::Right ? 1 : -1);
            event.PreventDefault();
        }
    });
    ClearRows();
}

// Destroy runs here again after an earlier explicit call, so its steps have to bear repeating.
LibraryView::~LibraryView() {
    LibraryView::Destroy();
}

// The handlers capture this view and references to its elements, so they are cut before the base
// class's Destroy runs.
void LibraryView::Destroy() {
    connections.Clear();
    tabs.Clear();
    rowClicks.Clear();
    ScreenView::Destroy();
}

// Rows belong in the scroll view's content container, not in the scroll view itself. Null when the
// document has no such list, which callers have to check.
ui::Element* LibraryView::List() const {
    auto* list = FindElement<ui::ScrollView>(kListName);
    return list ? &list->ContentContainer() : nullptr;
}

void LibraryView::BindSwipe(ui::Element& surface) {
    connections += surface.On<ui::PointerDownEvent>([this, &surface](ui::PointerDownEvent& event) {
        // -1 means that no pointer is tracked. A second finger is ignored until the first is
        // released or cancelled.
        if (activePointer != -1)
            return;
        activePointer = event.pointerId;
        swipeStart = event.position.x;
        swiped = false;
        captured = Handle<ui::Element>(surface);
        surface.CapturePointer(event.pointerId);
    });
    connections += surface.On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) {
        if (event.pointerId != activePointer)
            return;
        // Measured before ReleaseSwipe, which resets the start to 0. A press at 200 released at
        // 150 gives -50, which passes the distance of 40 and steps forward by 1.
        const float dx = event.position.x - swipeStart;
        ReleaseSwipe();
        if (std::abs(dx) >= kSwipeDistance) {
            // Only the click of this release, which comes at once, is the swipe's.
            swiped = true;
            // Without this reset, a release that no click follows would leave the flag up, and a
            // later click unrelated to the swipe would be swallowed.
            ScheduleOn(Root(), [this] { swiped = false; });
            // The finger moved left: the next section.
            sectionStepRequested.Raise(dx < 0 ? 1 : -1);
        }
    });
    // A scroll view that takes the pointer over tells what was pressed with a cancel of its own, and the swipe goes on
    // to the pointer's release.
    connections += surface.On<ui::PointerCancelEvent>([this, &surface](ui::PointerCancelEvent& event) {
        if (event.pointerId == activePointer && event.Target() == &surface)
            ReleaseSwipe();
    });
}

// Ends the tracking without raising anything. The capture is given back while activePointer still
// holds the id, and only if the element still exists and still has the capture.
void LibraryView::ReleaseSwipe() {
    if (captured && captured->HasPointerCapture(activePointer))
        captured->ReleasePointer(activePointer);
    activePointer = -1;
    captured = {};
    swipeStart = 0;
}

void LibraryView::SetHeader(std::string_view title, std::string_view sectionTitle) {
    if (auto* label = FindElement<ui::Label>(kTitleName))
        label->SetText(std::string(title));
    if (auto* label = FindElement<ui::Label>(kSectionName))
        label->SetText(std::string(sectionTitle));
}

void LibraryView::ClearRows() {
    rowClicks.Clear();
    if (ui::Element* list = List())
        list->Clear();
}

// The tabs keep the labels of the last page shown, since only ShowPage sets them; before the first
// page they are blank.
void LibraryView::ShowLoading(std::string_view title, std::string_view sectionTitle, std::string_view loadingText,
                              int index, int count) {
    SetHeader(title, sectionTitle);
    ClearRows();
    if (ui::Element* list = List()) {
        ui::Element& message = GetDocument().Instantiate(ItemListView::kEmptyTemplate, *list);
        if (auto* label = message.Find<ui::Label>(ItemListView::kMessageName))
            label->SetText(text::IsBlank(loadingText) ? Tr(Localization(), "items.loading"_text)
                                                      : std::string(loadingText));
    }
    UpdatePager(index, count);
}

void LibraryView::ShowPage(const LibraryPage& page) {
    SetHeader(page.title, page.sectionTitle);
    // Stored before UpdatePager runs below, because it reads the tabs' texts from here.
    sectionLabels = page.sectionLabels;
    ClearRows();
    if (ui::Element* list = List()) {
        int shown = 0;
        for (const ListRowData& row : page.rows) {
            // A row without a key could not be opened or found again, so it is left out and does
            // not count towards the note.
            if (text::IsBlank(row.key))
                continue;
            ui::Element& button = GetDocument().Instantiate(ItemListView::kRowTemplate, *list);
            button.SetClass(ItemListView::kMarkedClass, row.isMarked);
            // SetRowOpened looks for a std::string here, and any_cast needs the exact type, so the
            // two must change together.
            button.userData = row.key;
            if (auto* first = button.Find<ui::Label>(ItemListView::kFirstLineName))
                first->SetText(row.firstLine);
            if (auto* second = button.Find<ui::Label>(ItemListView::kSecondLineName))
                second->SetText(row.secondLine);
            if (row.thumbnail) {
                if (ui::Element* box = button.Find(ItemListView::kThumbnailName))
                    box->AddClass(ItemListView::kHasImageClass);
                // This pointer shares ownership of the whole thumbnail but points at the image
                // inside it, so the pixels stay alive as long as the element holds them.
                if (auto* image = button.Find<ui::ImageElement>(ItemListView::kImageName))
                    image->SetImage(std::shared_ptr<const Image>(row.thumbnail, &row.thumbnail->image));
            }
            // The key is copied into the handler, since the page is only borrowed for this call
            // and the click comes later.
            rowClicks += button.OnClick([this, key = row.key] {
                if (std::exchange(swiped, false))
                    return;
                if (Reporter())
                    Reporter()->ReportClick(ItemListView::kRowTemplate);
                itemChosen.Raise(key);
            });
            ++shown;
        }
        // Under the rows only: an empty section has no note.
        if (shown > 0) {
            ui::Element& note = GetDocument().Instantiate(kNoteTemplate, *list);
            if (auto* label = note.Find<ui::Label>(kNoteName))
                label->SetText(text::IsBlank(page.noteText) ? Tr(Localization(), "library.note"_text) : page.noteText);
        }
    }
    // The copies' own texts, such as the opened mark.
    LocalizeView();
    UpdatePager(page.sectionIndex, page.sectionCount);
}

std::vector<ui::Element*> LibraryView::Rows() const {
    ui::Element* list = List();
    return list ? list->FindAll({.className = "content-row"}) : std::vector<ui::Element*>();
}

void LibraryView::SetRowOpened(std::string_view key, bool opened) {
    // The pointer form of any_cast gives null instead of throwing, so an element that carries no
    // string is passed over.
    for (ui::Element* row : Rows())
        if (const auto* rowKey = std::any_cast<std::string>(&row->userData); rowKey && *rowKey == key) {
            row->SetClass(ItemListView::kMarkedClass, opened);
            return;
        }
}

// The document holds a fixed set of tabs and this shows the first count of them: with 6 tabs and a
// count of 4, tabs 4 and 5 are hidden. Without a document it returns 0 and leaves the shown index
// as it was.
int LibraryView::UpdatePager(int index, int count) {
    if (!FindDocument())
        return 0;
    shownIndex = index;
    const std::vector<ui::Element*> dots = Root().FindAll({.className = kDotClass});
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const int position = static_cast<int>(i);
        dots[i]->SetDisplayed(position < count);
        dots[i]->SetClass(kActiveDotClass, position == index);
        if (auto* label = dynamic_cast<ui::Label*>(dots[i]->FindFirst({.className = kDotLabelClass})))
            label->SetText(i < sectionLabels.size() ? sectionLabels[i] : std::string());
    }
    // Tabs laid out before keep their places when only the current one changes; new labels reveal it after layout.
    RevealCurrentTab();
    return static_cast<int>(dots.size());
}

void LibraryView::RevealCurrentTab() {
    auto* pager = dynamic_cast<ui::ScrollView*>(Root().FindFirst({.className = kPagerScrollClass}));
    if (!pager)
        return;
    const std::vector<ui::Element*> dots = Root().FindAll({.className = kDotClass});
    // Geometry events also lead here, so the index is checked against the tabs that exist at that
    // moment, and a hidden tab is not scrolled to.
    if (shownIndex >= 0 && shownIndex < static_cast<int>(dots.size()) && dots[shownIndex]->IsDisplayed())
        pager->ScrollTo(*dots[shownIndex]);
}

} // namespace soma

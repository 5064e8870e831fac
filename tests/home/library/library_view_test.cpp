// The library's view on its own document: which rows and tabs it shows, the note under the rows, and what counts as
// a swipe.
#include "engine/ui/label.h"
#include "home/library/library_view.h"
#include "tests/support/ui/ui_harness.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

struct LibraryViewTest : Test, ui::UiHarness {
    LibraryViewTest() : document(ui.Open("ui/home/library.xml")) {
        view =
            std::make_shared<LibraryView>(ViewContext{.document = document, .name = "LibraryView"}, nullptr, nullptr);
        connections += view->sectionStepRequested.Connect([this](int step) { steps.push_back(step); });
        connections += view->itemChosen.Connect([this](const std::string& key) { chosen.push_back(key); });
        view->Show();
    }
    ~LibraryViewTest() override { view->Destroy(); }

    LibraryPage Page(std::vector<ListRowData> rows, int index = 1, int count = 3) {
        return {.sectionKey = "joint",
                .title = "Library",
                .sectionTitle = "Joints",
                .sectionIndex = index,
                .sectionCount = count,
                .rows = std::move(rows),
                .sectionLabels = {"Bones", "Joints", "Muscles"}};
    }
    std::vector<bool> DotsShown() {
        Frame();
        std::vector<bool> shown;
        for (ui::Element* dot : document.Root().FindAll({.className = LibraryView::kDotClass}))
            shown.push_back(dot->IsDisplayed());
        return shown;
    }
    void Send(PointerInput::Kind kind, Vec2 position, int pointer) {
        ui.HandleInput(PointerInput{.kind = kind, .pointerId = pointer, .position = position, .time = ui.Now()});
    }
    // A press on the first row, moved sideways by dx and a little down, released on the row.
    void Swipe(float dx, int pointer = 1) {
        Frame();
        const Rect row = view->Rows().front()->WorldBound();
        const Vec2 start{row.x + row.width / 2, row.y + row.height / 2};
        Send(PointerInput::Kind::Down, start, pointer);
        Send(PointerInput::Kind::Up, start + Vec2{dx, 6}, pointer);
        Frame();
    }

    ui::Document& document;
    std::shared_ptr<LibraryView> view;
    std::vector<int> steps;
    std::vector<std::string> chosen;
    Connections connections;
};

TEST_F(LibraryViewTest, ShowsTheRowsWithAKeyAndTheNoteUnderThemAndATabForEachSection) {
    view->ShowPage(Page({{.key = "joint-types", .firstLine = "Lesson 1", .secondLine = "Kinds of joints"},
                         {.key = " ", .firstLine = "Lesson 2"},
                         {.key = "joint-skull", .firstLine = "Lesson 3", .isMarked = true}}));
    ASSERT_EQ(view->Rows().size(), 2u);
    EXPECT_TRUE(view->Rows()[1]->HasClass("opened"));
    EXPECT_TRUE(document.Root().Find(LibraryView::kNoteName)) << "a note under the rows";
    EXPECT_THAT(DotsShown(), ElementsAre(true, true, true, false, false, false, false, false));
    EXPECT_TRUE(document.Root().FindAll({.className = LibraryView::kDotClass})[1]->HasClass("active"));

    // Marks are exact.
    view->SetRowOpened("JOINT-TYPES", true);
    EXPECT_FALSE(view->Rows()[0]->HasClass("opened"));
    view->SetRowOpened("joint-types", true);
    EXPECT_TRUE(view->Rows()[0]->HasClass("opened"));

    // A section without rows has no note.
    view->ShowPage(Page({}));
    EXPECT_TRUE(view->Rows().empty());
    EXPECT_FALSE(document.Root().Find(LibraryView::kNoteName));
}

TEST_F(LibraryViewTest, StepsOnASidewaysSwipeOfFortyPixelsAndNotOnLessOrOnAnotherPointer) {
    view->ShowPage(Page({{.key = "joint-types", .firstLine = "Lesson 1"}}));
    Swipe(-39);
    EXPECT_THAT(steps, IsEmpty());
    EXPECT_THAT(chosen, ElementsAre("joint-types")) << "too short for a swipe, it is a tap";
    Swipe(-40);
    Swipe(55);
    EXPECT_THAT(steps, ElementsAre(1, -1));
    EXPECT_THAT(chosen, ElementsAre("joint-types")) << "a swipe that ends on its row does not open it";

    // A second finger while the first is down counts for nothing.
    steps.clear();
    Frame();
    const Rect list = document.Root().Find(LibraryView::kListName)->WorldBound();
    const Vec2 start{list.x + 100, list.y + list.height - 20};
    Send(PointerInput::Kind::Down, start, 7);
    Send(PointerInput::Kind::Down, start, 8);
    Send(PointerInput::Kind::Up, start - Vec2{120, 0}, 8);
    Send(PointerInput::Kind::Up, start - Vec2{60, 0}, 7);
    EXPECT_THAT(steps, ElementsAre(1));
}

// On a narrow window the row of tabs scrolls: the current section's tab is in view when the library opens on a late
// section and after each step, whichever way.
TEST_F(LibraryViewTest, BringsTheCurrentSectionsTabIntoViewOnANarrowWindow) {
    window.size = {360, 640};
    const std::vector<std::string> labels{"Skeleton", "Joints", "Muscles", "Vessels", "Nerves", "Organs"};
    const auto page = [&](int index) {
        LibraryPage shown = Page({{.key = "row", .firstLine = "Lesson 1"}}, index, 6);
        shown.sectionLabels = labels;
        return shown;
    };
    const auto tabInView = [&](int index) {
        Frame();
        const Rect pager = document.Root().FindFirst({.className = LibraryView::kPagerScrollClass})->WorldBound();
        const Rect tab = document.Root().FindAll({.className = LibraryView::kDotClass})[index]->WorldBound();
        return tab.x >= pager.x - 0.5f && tab.Max().x <= pager.Max().x + 0.5f;
    };
    view->ShowPage(page(0));
    ASSERT_TRUE(tabInView(0));
    ASSERT_FALSE(tabInView(5)) << "the tabs are wider than the window, or this shows nothing";

    view->ShowPage(page(5));
    EXPECT_TRUE(tabInView(5)) << "opened on the last section";
    for (const int index : {4, 1, 0, 3, 5}) {
        view->ShowPage(page(index));
        EXPECT_TRUE(tabInView(index)) << index;
    }
    // Only the current tab changes on a step that keeps the rows, as while the next section loads.
    view->UpdatePager(2, 6);
    EXPECT_TRUE(tabInView(2));
}

} // namespace
} // namespace soma

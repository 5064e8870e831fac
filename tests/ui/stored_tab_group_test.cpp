// The stored tabs: the pages they show, the choice kept across a restart, and a stored choice that names no tab.
#include "engine/io/preferences.h"
#include "services/analytics/silent_event_reporter.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/stored_tab_group.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Runs StoredTabGroup over two tab holders in one document. Bind finds buttons and pages by their
// letters and hands them over paired by position, and Shown reads back the displayed pages, with a
// star where the tab's button is marked as selected. The choice travels through a preferences
// file, which a second Preferences object opens again to stand for the next start.
struct TabReports final : SilentEventReporter {
    void ReportTabSelected(std::string_view tab) override { tabs.emplace_back(tab); }
    std::vector<std::string> tabs;
};

struct StoredTabs : Test, ui::UiHarness {
    StoredTabs() {
        Write("ui/test/stored_tabs.xml", R"(<Document>
    <Container name="first-tabs">
        <Button name="tab-a" text="A"/><Button name="tab-b" text="B"/><Button name="tab-c" text="C"/>
        <Container name="page-a"/><Container name="page-b"/><Container name="page-c"/>
    </Container>
    <Container name="second-tabs">
        <Button name="tab-x" text="X"/><Button name="tab-y" text="Y"/>
        <Container name="page-x"/><Container name="page-y"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/stored_tabs.xml");
        Frame();
    }
    ui::Element* Named(std::string_view name) { return document->Root().FindFirst({.name = name}); }
    // The order of the letters sets the index that is stored: with a, b and c, tab c is 2. The
    // holder's name goes into the key, as in "tabs.second-tabs".
    void Bind(StoredTabGroup& group, std::string_view holder, std::vector<std::string_view> tabs) {
        std::vector<ui::Element*> buttons;
        std::vector<ui::Element*> pages;
        for (std::string_view tab : tabs) {
            buttons.push_back(Named(fmt::format("tab-{}", tab)));
            pages.push_back(Named(fmt::format("page-{}", tab)));
        }
        group.Bind(*Named(holder), buttons, pages);
        Frame();
    }
    // A page left displayed by mistake adds an entry of its own, so expecting just "a*" also
    // proves that the other pages are hidden.
    std::vector<std::string> Shown(std::vector<std::string_view> tabs) {
        std::vector<std::string> shown;
        for (std::string_view tab : tabs)
            if (Named(fmt::format("page-{}", tab))->IsDisplayed())
                shown.push_back(
                    fmt::format("{}{}", tab, Named(fmt::format("tab-{}", tab))->HasClass("selected") ? "*" : ""));
        return shown;
    }

    ui::Document* document = nullptr;
    Preferences preferences{folder / "preferences.json"};
    TabReports reports;
};

TEST_F(StoredTabs, ShowTheClickedPageAndKeepTheChoiceForTheNextStart) {
    {
        // The inner scope ends this group before the next one is bound to the same buttons.
        StoredTabGroup group(preferences, &reports);
        Bind(group, "first-tabs", {"a", "b", "c"});
        EXPECT_THAT(Shown({"a", "b", "c"}), ElementsAre("a*")) << "nothing stored: the first tab";
        ASSERT_TRUE(driver.Click("tab-c"));
        EXPECT_THAT(Shown({"a", "b", "c"}), ElementsAre("c*"));
        EXPECT_TRUE(group.IsSelectedButton(*Named("tab-c")));
    }
    // The first Preferences object is still alive here, so the choice has to be in the file
    // already and cannot wait for that object's destruction.
    Preferences reopened{folder / "preferences.json"};
    StoredTabGroup again(reopened, &reports);
    Bind(again, "first-tabs", {"a", "b", "c"});
    EXPECT_EQ(again.SelectedIndex(), 2);
    EXPECT_THAT(Shown({"a", "b", "c"}), ElementsAre("c*"));
    // Three reports from one click: the first binding selects tab a, the click selects c, and the
    // second binding reports the restored c again.
    EXPECT_THAT(reports.tabs, ElementsAre("tab-a", "tab-c", "tab-c"));

    // Another holder keeps a choice of its own.
    StoredTabGroup second(reopened, nullptr);
    Bind(second, "second-tabs", {"x", "y"});
    EXPECT_EQ(second.Key(), "tabs.second-tabs");
    EXPECT_THAT(Shown({"x", "y"}), ElementsAre("x*"));
}

TEST_F(StoredTabs, AStoredIndexThatNamesNoTabSelectsTheFirst) {
    // Three tabs make 0 to 2 the valid indices, so 3 is the first one past the end.
    for (const int stored : {-1, -7, 3, 99}) {
        preferences.SetInt("tabs.first-tabs", stored);
        StoredTabGroup group(preferences, nullptr);
        Bind(group, "first-tabs", {"a", "b", "c"});
        EXPECT_EQ(group.SelectedIndex(), 0) << stored;
        EXPECT_THAT(Shown({"a", "b", "c"}), ElementsAre("a*")) << stored;
        // The fallback is written back over the bad value. The default of -100 would show up if
        // the key had been removed instead.
        EXPECT_EQ(preferences.GetInt("tabs.first-tabs", -100), 0) << stored;
    }
}

} // namespace
} // namespace soma

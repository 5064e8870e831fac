// The tab bar: which screen each tab opens, with what, and which tab is marked.
#include "tests/support/ui/ui_harness.h"
#include "ui/tab_bar.h"

#include <gtest/gtest.h>

namespace soma {

class ContentLoadingView;
class SearchView;

namespace {

using namespace testing;

struct RecordingNavigation final : INavigationService {
    bool CanGoBack() const override { return false; }
    void Open(ScreenKey screen, ScreenArgs args) override { opened.emplace_back(screen, std::move(args)); }
    void OpenByName(std::string_view, ScreenArgs) override {}
    void OpenAsRoot(ScreenKey, ScreenArgs) override {}
    void GoBack() override {}

    std::vector<std::pair<ScreenKey, ScreenArgs>> opened;
};

struct Tabs : Test, ui::UiHarness {
    Tabs() {
        // The library tab is left out.
        Write("ui/test/tabs.xml", R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container class="tab-bar">
        <Button name="tab-home" class="tab" text="Home"/>
        <Button name="tab-atlas" class="tab" text="Atlas"/>
        <Button name="tab-search" class="tab" text="Search"/>
        <Button name="tab-profile" class="tab" text="Profile"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/tabs.xml");
        Frame();
    }
    std::vector<std::string> Marked() {
        std::vector<std::string> names;
        for (ui::Element* tab : document->Root().FindAll({.className = TabBar::kTabClass}))
            if (tab->HasClass(TabBar::kActiveClass) && tab->HasClass(TabBar::kSelectedClass))
                names.push_back(tab->Name());
        return names;
    }

    ui::Document* document = nullptr;
    RecordingNavigation navigation;
};

TEST_F(Tabs, OpenTheirScreensAndMarkTheCurrentOne) {
    const Connections bound = TabBar::Bind(document->Root(), navigation, "tab-search", [] { return std::string(); });
    EXPECT_THAT(Marked(), ElementsAre("tab-search"));
    ASSERT_TRUE(driver.Click("tab-atlas"));
    ASSERT_TRUE(driver.Click("tab-search"));
    ASSERT_EQ(navigation.opened.size(), 2u);
    EXPECT_EQ(navigation.opened[0].first, ScreenKey::Of<ContentLoadingView>());
    const ScreenArgs& args = navigation.opened[0].second;
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(std::any_cast<std::string>(args[0]), TabBar::kDefaultContentLanguage) << "nobody chose a language";
    EXPECT_TRUE(std::any_cast<bool>(args[2]));
    EXPECT_FALSE(std::any_cast<bool>(args[4]));
    EXPECT_EQ(navigation.opened[1].first, ScreenKey::Of<SearchView>());

    TabBar::MarkActiveTab(document->Root(), "");
    EXPECT_THAT(Marked(), IsEmpty());
}

} // namespace
} // namespace soma

// The tab bar: which screen each tab opens, with what, and which tab is marked.
#include "engine/io/preferences.h"
#include "services/settings/start_content_key.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/tab_bar.h"

#include <gtest/gtest.h>

namespace soma {

// Clicks the tabs of a small bar and looks at the screen keys and arguments that a recording
// navigation received, and at the classes that mark a tab. Each test binds the bar itself and
// keeps the returned connections in a local while it clicks. SearchView is declared in soma rather
// than in the unnamed namespace, where it would be a different type with a key that is not the
// bar's.
class SearchView;

namespace {

using namespace testing;

struct RecordingNavigation final : INavigationService {
    bool CanGoBack() const override { return false; }
    // The arguments are moved into the list, so a test can read the record after the click is
    // over.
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
        // A tab counts only with both classes, so one that has just the active or just the
        // selected class is missing from the result.
        for (ui::Element* tab : document->Root().FindAll({.className = TabBar::kTabClass}))
            if (tab->HasClass(TabBar::kActiveClass) && tab->HasClass(TabBar::kSelectedClass))
                names.push_back(tab->Name());
        return names;
    }

    ui::Document* document = nullptr;
    RecordingNavigation navigation;
};

TEST_F(Tabs, OpenTheirScreensAndMarkTheCurrentOne) {
    // The result is named because a discarded one would be destroyed at the end of this statement,
    // before the click.
    const Connections bound = TabBar::Bind(document->Root(), navigation, "tab-search", nullptr);
    EXPECT_THAT(Marked(), ElementsAre("tab-search"));
    // The tab is the current one already, and a click on it still opens its screen.
    ASSERT_TRUE(driver.Click("tab-search"));
    ASSERT_EQ(navigation.opened.size(), 1u);
    EXPECT_EQ(navigation.opened[0].first, ScreenKey::Of<SearchView>());

    TabBar::MarkActiveTab(document->Root(), "");
    EXPECT_THAT(Marked(), IsEmpty());
}

// The content tab loads the start model, whatever language the content is in, and puts the view back to its start.
TEST_F(Tabs, TheContentTabLoadsTheStartModel) {
    Preferences preferences{folder / "preferences.json"};
    const StartContentKeyStore startKeys(preferences);
    const auto opened = [&](const StartContentKeyStore* store) {
        // Emptied on each call, so the count of one below covers this click alone.
        navigation.opened.clear();
        const Connections bound = TabBar::Bind(document->Root(), navigation, "tab-atlas", store);
        EXPECT_TRUE(driver.Click("tab-atlas"));
        EXPECT_EQ(navigation.opened.size(), 1u);
        EXPECT_EQ(navigation.opened.at(0).first, ScreenKey::Of<ContentLoadingView>());
        // Returns a copy, as the lambda's return type is deduced without a reference. The caller
        // can keep it although the next call clears the list that holds the original.
        return *navigation.opened.at(0).second.Get<ContentLoadingArgs>();
    };
    const ContentLoadingArgs fresh = opened(&startKeys);
    EXPECT_EQ(fresh.key, "bone_cartilage_arm(r)") << "nothing chosen yet: the vocabulary's default";
    EXPECT_TRUE(fresh.focusAfterLoad);
    EXPECT_TRUE(fresh.resetHistory);
    EXPECT_FALSE(fresh.returnAfterLoad);
    EXPECT_TRUE(fresh.resetViewAfterLoad);
    EXPECT_TRUE(fresh.next.IsEmpty());

    // Set after the store was built, so the next call passes only if the store reads the
    // preferences when asked and not at construction. The two values combine to "nerve_head".
    preferences.SetString(kInterestListPreference, "nerves");
    preferences.SetString(kSelectionListPreference, "head");
    EXPECT_EQ(opened(&startKeys).key, "nerve_head") << "the home screen's choices";
    // The preferences still hold both choices here, but without a store they have no effect on the
    // key.
    EXPECT_EQ(opened(nullptr).key, kDefaultStartKey) << "without a store";
}

} // namespace
} // namespace soma

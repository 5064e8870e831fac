// The settings screen in the whole program, worked by clicks: the language and the theme change every screen at once,
// the switches and the camera's speed are stored, and all of it is there again after a restart.
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "profile/settings/settings_presenter.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

struct SettingsProgram : Test, ProgramScreens, WholeProgram {
    SettingsProgram() : WholeProgram(Options()) { StartAtHome(); }

    void StartAtHome() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
    }
    void OpenSettings() {
        Get<INavigationService>().Open<SettingsView>();
        Frames().RunFor(1s);
        ASSERT_EQ(TopName(), "SettingsView");
    }
    // Chooses the group of settings as the user does: by the drop-down upright, by its tab in a wide window.
    void ShowPage(int index, std::string_view title) {
        if (View().PagesDropDown()) {
            ASSERT_TRUE(Ui().Click(SettingsView::kPagesName));
            Frames().RunFor(0.5s);
        }
        ASSERT_TRUE(Ui().ClickText(title));
        Frames().RunFor(0.5s);
        ASSERT_EQ(ShownPage(), index);
    }
    // The group shown, which the drop-down or the selected tab names too; -1 when that is not one group.
    int ShownPage() {
        int shown = -1;
        for (int page = 0; page < std::ssize(kBodies); ++page)
            if (Displayed(kBodies[page]))
                shown = shown == -1 ? page : -2;
        if (const ui::DropDown* dropDown = View().PagesDropDown())
            return dropDown->Index() == shown ? shown : -1;
        const std::vector<ui::Element*> tabs = View().PageTabButtons();
        for (int page = 0; page < std::ssize(tabs); ++page)
            if (tabs[page]->HasClass(SettingsView::kSelectedClass) != (page == shown))
                return -1;
        return shown;
    }
    static constexpr std::string_view kBodies[] = {"settings-language-section", "settings-appearance-section",
                                                   "settings-viewer-section"};
    static constexpr TextKey kTitles[] = {"settings.pages.language"_text, "settings.pages.appearance"_text,
                                          "settings.pages.viewer"_text};
    std::string Title(int page) { return Tr(&Get<ILocalizationService>(), kTitles[page]); }
    void Resize(glm::ivec2 size) {
        GetEngine().window.Resize(size);
        Frames().RunFor(1s);
    }
    bool Displayed(std::string_view name) { return Ui().Find(name)->IsDisplayed(); }
    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    SettingsView& View() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<SettingsView&>(navigation.At(navigation.Depth() - 1).View());
    }
    std::string Text(std::string_view name) { return dynamic_cast<ui::Label*>(Ui().Find(name))->Text(); }
    bool Selected(std::string_view name) { return Ui().Find(name)->HasClass(SettingsView::kSelectedClass); }
    const UserSettingsData& Stored() { return Get<IUserSettings>().Values(); }
};

TEST_F(SettingsProgram, ChoosesTheLanguageFromItsListAndTheWholeProgramFollows) {
    OpenSettings();
    EXPECT_EQ(Text("settings-language-name"), "English");
    EXPECT_FALSE(Ui().Find(SettingsView::kLanguageListName)->IsDisplayed());
    ASSERT_TRUE(Ui().Click(SettingsView::kLanguageRowName));
    Frames().RunFor(0.5s);
    EXPECT_TRUE(Selected("settings-language-en"));
    Ui().SaveScreenshot("settings-languages-light-en");

    ASSERT_TRUE(Ui().Click("settings-language-ru"));
    Frames().RunFor(0.5s);
    EXPECT_EQ(Get<ILocalizationService>().CurrentLanguage(), "ru");
    EXPECT_EQ(Stored().contentLanguage, "ru");
    EXPECT_EQ(Text("settings-language-name"), "Русский");
    EXPECT_FALSE(View().IsLanguageListOpen());
    EXPECT_TRUE(Selected("settings-language-ru"));
    // The screen's own texts are in Russian at once.
    const auto titles = Ui().Find("settings-scroll")->FindAll<ui::Label>({.className = "list-row-title"});
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front()->Text(), "Язык приложения");
    // And so are the names of the groups, on the tabs and in the upright layout's drop-down, the chosen one still
    // chosen.
    std::vector<std::string> tabs;
    for (const ui::Label* label :
         Ui().Find(SettingsView::kPageTabsName)->FindAll<ui::Label>({.className = "settings-tab-label"}))
        tabs.push_back(label->Text());
    EXPECT_THAT(tabs, ElementsAre("Язык", "Оформление", "Просмотр модели"));
    Resize({360, 640});
    EXPECT_THAT(View().PagesDropDown()->Choices(), ElementsAre("Язык", "Оформление", "Просмотр модели"));
    EXPECT_EQ(View().PagesDropDown()->Value(), "Язык");
    EXPECT_EQ(ShownPage(), 0);
    Resize({1280, 800});

    // The language already chosen changes nothing.
    Get<IUserSettings>().Set(&UserSettingsData::knownUpdateVersion, 7);
    ASSERT_TRUE(Ui().Click(SettingsView::kLanguageRowName));
    ASSERT_TRUE(Ui().Click("settings-language-ru"));
    Frames().RunFor(0.5s);
    Restart();
    StartAtHome();
    EXPECT_EQ(Stored().knownUpdateVersion, 0) << "nothing was saved";
    EXPECT_EQ(Get<ILocalizationService>().CurrentLanguage(), "ru") << "the choice survives the restart";
}

TEST_F(SettingsProgram, StoresTheThemeTheSwitchesAndTheSpeedAndShowsThemAfterARestart) {
    OpenSettings();
    EXPECT_TRUE(Selected(SettingsView::kLightOptionName));
    EXPECT_FALSE(Get<IUserSettings>().HasChosenTheme());
    EXPECT_EQ(ShownPage(), 0) << "one group at a time, the first when none was chosen";

    ShowPage(1, "Appearance");
    ASSERT_TRUE(Ui().Click(SettingsView::kDarkOptionName));
    Frames().RunFor(0.5s);
    EXPECT_EQ(Get<ThemeService>().Current(), Theme::Dark);
    EXPECT_TRUE(Get<IUserSettings>().HasChosenTheme());
    EXPECT_TRUE(Selected(SettingsView::kDarkOptionName));
    EXPECT_FALSE(Selected(SettingsView::kLightOptionName));
    EXPECT_TRUE(View().Root().HasClass(ThemeService::kDarkClass));

    ShowPage(2, "Model viewer");
    ASSERT_TRUE(Ui().Click(SettingsView::kHintsName));
    ASSERT_TRUE(Ui().Click(SettingsView::kHighlightName));
    ASSERT_TRUE(Ui().Click(SettingsView::kFrameName));
    // All the way to the fast end: the speed stays within its range.
    ASSERT_TRUE(Ui().Drag(SettingsView::kSpeedName, {2000, 0}));
    Frames().RunFor(0.5s);
    EXPECT_FALSE(Stored().showHints);
    EXPECT_FALSE(Stored().modelWideHighlight);
    EXPECT_TRUE(Stored().frameSelectionOnModeChange);
    EXPECT_FLOAT_EQ(Stored().cameraSpeed, SettingsView::kFastestSpeed);
    EXPECT_EQ(Text(SettingsView::kSpeedValueName), "2.0×");

    Restart();
    StartAtHome();
    EXPECT_EQ(Get<ThemeService>().Current(), Theme::Dark);
    OpenSettings();
    EXPECT_EQ(Stored().selectedOptionIndex, 2);
    EXPECT_EQ(ShownPage(), 2) << "the group chosen last comes back";
    EXPECT_TRUE(Selected(SettingsView::kDarkOptionName));
    EXPECT_FALSE(dynamic_cast<ui::Toggle*>(Ui().Find(SettingsView::kHintsName))->Value());
    EXPECT_FALSE(dynamic_cast<ui::Toggle*>(Ui().Find(SettingsView::kHighlightName))->Value());
    EXPECT_TRUE(dynamic_cast<ui::Toggle*>(Ui().Find(SettingsView::kFrameName))->Value());
    EXPECT_FLOAT_EQ(dynamic_cast<ui::Slider*>(Ui().Find(SettingsView::kSpeedName))->Value(), 2);

    // Back leads home.
    ASSERT_TRUE(Ui().Click("settings-back"));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
}

TEST_F(SettingsProgram, ShowsAStoredSpeedOutOfRangeAtItsEndAndSavesNoTinyMoves) {
    Get<IUserSettings>().Set(&UserSettingsData::cameraSpeed, 3.0f);
    Await(Get<IUserSettings>().SaveAsync());
    OpenSettings();
    EXPECT_FLOAT_EQ(dynamic_cast<ui::Slider*>(Ui().Find(SettingsView::kSpeedName))->Value(), 2);
    EXPECT_EQ(Text(SettingsView::kSpeedValueName), "2.0×");

    View().speedChanged.Raise(3.0f + SettingsPresenter::kSpeedTolerance / 2);
    EXPECT_FLOAT_EQ(Stored().cameraSpeed, 3.0f);
    View().speedChanged.Raise(1.25f);
    EXPECT_FLOAT_EQ(Stored().cameraSpeed, 1.25f);
}

// The group is chosen in the language the user picked, and comes back after a restart, in either layout: a choice
// made with the wide window's tabs is the drop-down's once the window is upright, and the other way round.
TEST_F(SettingsProgram, KeepsTheChosenGroupAfterARestartInEveryLanguageAndEitherLayout) {
    const glm::ivec2 wide(1280, 800);
    const glm::ivec2 upright(360, 640);
    const struct {
        std::string_view language;
        glm::ivec2 chosenIn;
        glm::ivec2 shownIn;
        int page;
    } cases[] = {
        {"ru", wide, upright, 2},    {"en", upright, wide, 1}, {"de", wide, wide, 1},
        {"es", upright, upright, 2}, {"tr", upright, wide, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.language);
        Resize(each.chosenIn);
        OpenSettings();
        ShowPage(0, Title(0));
        ASSERT_TRUE(Ui().Click(SettingsView::kLanguageRowName));
        Frames().RunFor(0.5s);
        ASSERT_TRUE(Ui().Click(fmt::format("{}{}", SettingsView::kLanguageButtonPrefix, each.language)));
        Frames().RunFor(0.5s);
        ShowPage(each.page, Title(each.page));

        Restart();
        StartAtHome();
        Resize(each.shownIn);
        OpenSettings();
        EXPECT_EQ(Get<ILocalizationService>().CurrentLanguage(), each.language);
        EXPECT_EQ(ShownPage(), each.page);
        if (const ui::DropDown* dropDown = View().PagesDropDown())
            EXPECT_EQ(dropDown->Value(), Title(each.page)) << "written in the language chosen";
    }
}

// A stored group that is none of the three shows the first, in either layout.
TEST_F(SettingsProgram, ShowsTheFirstGroupForAStoredOneThatIsNone) {
    for (const glm::ivec2 size : {glm::ivec2(1280, 800), glm::ivec2(360, 640)})
        for (const int stored : {-1, 3, 99}) {
            // Written past the settings' own checks, as a damaged file would hold it, and the tabs' own choice too.
            GetEngine().preferences.SetInt("settings.selectedOptionIndex", stored);
            GetEngine().preferences.SetInt("tabs.settings-tabs", stored);
            GetEngine().preferences.Save();
            Restart();
            StartAtHome();
            Resize(size);
            OpenSettings();
            EXPECT_EQ(ShownPage(), 0) << stored << " at " << size.x;
        }
}

TEST(SettingsLanguage, IsThatOfTheInterfaceElseTheStoredOneElseTheFirst) {
    const std::tuple<std::string_view, std::string_view, int> cases[] = {
        {"de", "en", 2}, {"", "es", 3}, {"", "default", 0}, {"", "", 0}, {"fr", "en", 0}, {"tr", "", 4}};
    for (const auto& [interface, content, index] : cases)
        EXPECT_EQ(SettingsPresenter::LanguageIndexOf(interface, content), index) << interface << "/" << content;
}

// The pictures to look at, in both themes and in the longest language and English, wide and upright, each group.
TEST_F(SettingsProgram, IsPhotographedInEveryLook) {
    OpenSettings();
    for (const glm::ivec2 size : {glm::ivec2(1280, 800), glm::ivec2(360, 640)})
        for (const Theme theme : {Theme::Light, Theme::Dark})
            for (const std::string_view language : {"en", "ru"}) {
                Resize(size);
                Get<ThemeService>().SetTheme(theme);
                Get<ILocalizationService>().SetLanguage(language);
                for (int page = 0; page < std::ssize(kBodies); ++page) {
                    ShowPage(page, Title(page));
                    Frames().RunFor(1s);
                    EXPECT_EQ(Text("settings-language-name"), language == "ru" ? "Русский" : "English");
                    Ui().SaveScreenshot(fmt::format("settings-{}-{}-{}x{}-{}", theme == Theme::Dark ? "dark" : "light",
                                                    language, size.x, size.y, page));
                }
            }
}

} // namespace
} // namespace soma

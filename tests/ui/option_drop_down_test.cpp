// The option drop-down: its choices in the interface's language, the stored choice and the panels it shows.
#include "services/analytics/silent_event_reporter.h"
#include "services/log/log_service.h"
#include "tests/support/services/memory_settings.h"
#include "tests/support/services/table_texts.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/option_drop_down.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// The position in this list is the option's index, which is also the number kept in the settings.
constexpr TextKey kTitles[] = {"settings.pages.language"_text, "settings.pages.appearance"_text,
                               "settings.pages.viewer"_text};

struct WarningLog final : ILogService {
    void Log(LogLevel level, std::string_view, std::source_location) override {
        // The comparison adds 1 for a warning and 0 for other levels.
        warnings += level == LogLevel::Warning;
    }
    int warnings = 0;
};

struct ScreenReports final : SilentEventReporter {
    void ReportScreen(std::string_view name) override { screens.emplace_back(name); }
    std::vector<std::string> screens;
};

struct OptionDropDowns : Test, ui::UiHarness {
    OptionDropDowns() {
        Write("ui/test/options.xml", R"(<Document>
    <DropDown name="options"/>
    <Label name="title-0"/><Container name="page-0"/>
    <Label name="title-1"/><Container name="page-1"/>
    <Container name="page-2"/>
</Document>)");
        document = &ui.Open("ui/test/options.xml");
        Frame();
    }
    ui::Element* Named(std::string_view name) { return document->Root().FindFirst({.name = name}); }
    ui::DropDown& Choices() { return *dynamic_cast<ui::DropDown*>(Named("options")); }
    void Start() {
        // The third option has a single panel: "page-2" stands in the title's place and the page
        // is null, so a missing element must be accepted.
        dropDown.Start(Choices(), {{kTitles[0], Named("title-0"), Named("page-0")},
                                   {kTitles[1], Named("title-1"), Named("page-1")},
                                   {kTitles[2], Named("page-2"), nullptr}});
        Frame();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        // The names are tried in a fixed order, title before page, which the expected lists have
        // to follow.
        for (std::string_view name : {"title-0", "page-0", "title-1", "page-1", "page-2"})
            if (Named(name)->IsDisplayed())
                shown.emplace_back(name);
        return shown;
    }

    ui::Document* document = nullptr;
    TableTexts texts;
    MemorySettings settings;
    WarningLog log;
    ScreenReports reports;
    // Declared last, as it is given the log, the reports, the settings and the texts; it is
    // destroyed before them.
    OptionPanelDropDown dropDown{log, &reports, &settings, &texts};
};

// With three options the valid indices are 0 to 2, so a stored 5 becomes 2 and a stored -3 becomes
// 0.
TEST_F(OptionDropDowns, BringBackTheStoredChoiceClampedAndShowOnlyItsPanels) {
    const struct {
        int stored;
        int chosen;
        std::vector<std::string> shown;
    } cases[] = {
        {1, 1, {"title-1", "page-1"}},
        {5, 2, {"page-2"}},
        {-3, 0, {"title-0", "page-0"}},
    };
    for (const auto& each : cases) {
        settings.Set(&UserSettingsData::selectedOptionIndex, each.stored);
        reports.screens.clear();
        // Counted after the stored value is set, so that only the save made by Start is measured.
        const int saves = settings.saves;
        // The same drop-down is started once per case. A handler left over from the round before
        // would show as an extra save or report.
        Start();
        EXPECT_EQ(Choices().Index(), each.chosen) << each.stored;
        EXPECT_EQ(settings.stored.selectedOptionIndex, each.chosen) << "written and saved even when unchanged";
        EXPECT_EQ(settings.saves, saves + 1);
        EXPECT_THAT(Shown(), ElementsAreArray(each.shown)) << each.stored;
        EXPECT_THAT(reports.screens, ElementsAre(texts.GetText(kTitles[each.chosen].View(), ""))) << each.stored;
    }
}

TEST_F(OptionDropDowns, FollowTheUsersChoiceAndTheLanguage) {
    Start();
    Choices().SetIndex(2);
    Frame();
    EXPECT_EQ(settings.stored.selectedOptionIndex, 2);
    EXPECT_THAT(Shown(), ElementsAre("page-2"));

    texts.SetLanguage("de");
    EXPECT_EQ(Choices().Index(), 2) << "the choice stays";
    EXPECT_EQ(Choices().Choices().at(0), texts.GetText(kTitles[0].View(), ""));
    // The check before this one would pass even if both languages had the same text; this one
    // proves that the choice really changed.
    EXPECT_NE(Choices().Choices().at(0), texts.texts.at(fmt::format("en:{}", kTitles[0].View())));

    // An index past the options changes nothing.
    const int saves = settings.saves;
    // Unlike a stored index at the start, an index given here is not clamped: 7 is refused, and
    // neither the setting nor the save count moves.
    dropDown.ApplyAsync(7);
    EXPECT_EQ(settings.saves, saves);
    EXPECT_EQ(settings.stored.selectedOptionIndex, 2);
}

// Settings whose saves finish only when the test says so.
class HeldSaves final : public IUserSettings {
public:
    const UserSettingsData& Values() const override { return data; }
    bool HasChosenTheme() const override { return false; }
    Task<> LoadAsync() override { return CompletedTask(); }
    // Each save gets its own unfinished task, so whoever awaits it stays suspended until
    // FinishSaves.
    Task<> SaveAsync() override { return saves.emplace_back().GetTask(); }
    void FinishSaves() {
        // The list is emptied before any save finishes. Finishing one may resume code that saves
        // again, which would otherwise grow the vector during the loop; such a new save waits for
        // the next call.
        for (const TaskCompletionSource<>& save : std::exchange(saves, {}))
            save.SetResult();
    }

    std::vector<TaskCompletionSource<>> saves;

private:
    // The new values can be read at once, before their save finishes. The test below relies on
    // this to tell a chosen option from a saved one.
    void Replace(UserSettingsData next) override { data = std::move(next); }
    UserSettingsData data;
};

// The panels change once the choice is saved, and are reported then; only at the start are the stored option's
// panels shown at once, so that the screen never shows every panel while the first save runs.
TEST_F(OptionDropDowns, SwitchPanelsAfterTheSaveButShowTheStoredOneAtOnce) {
    HeldSaves held;
    held.Set(&UserSettingsData::selectedOptionIndex, 1);
    OptionPanelDropDown slow{log, &reports, &held, &texts};
    slow.Start(Choices(), {{kTitles[0], Named("title-0"), Named("page-0")},
                           {kTitles[1], Named("title-1"), Named("page-1")},
                           {kTitles[2], Named("page-2"), nullptr}});
    Frame();
    EXPECT_THAT(Shown(), ElementsAre("title-1", "page-1"));
    // The panels are already right, but the first save is still pending, and the report waits for
    // it.
    EXPECT_THAT(reports.screens, IsEmpty()) << "reported once saved";
    held.FinishSaves();
    EXPECT_THAT(reports.screens, ElementsAre(texts.GetText(kTitles[1].View(), "")));

    Choices().SetIndex(2);
    Frame();
    // The setting changes with the choice, while the panels stay with the old option until the
    // save is done.
    EXPECT_EQ(held.Values().selectedOptionIndex, 2);
    EXPECT_THAT(Shown(), ElementsAre("title-1", "page-1")) << "not yet saved";
    held.FinishSaves();
    Frame();
    EXPECT_THAT(Shown(), ElementsAre("page-2"));
    // One report for each finished save: the one from the start and the one from the new choice.
    EXPECT_EQ(reports.screens.size(), 2u);
}

TEST_F(OptionDropDowns, WithoutOptionsWarnAndStayInert) {
    // An empty list ends the start with a single warning, before anything is saved or reported.
    dropDown.Start(Choices(), {});
    EXPECT_EQ(log.warnings, 1);
    EXPECT_EQ(settings.saves, 0);
    EXPECT_THAT(reports.screens, IsEmpty());
}

} // namespace
} // namespace soma

// The panel drop-down: the stored choice shown at the start, the panel and the page each choice shows, the names its
// choices are reported by, and stored choices that name no panel.
#include "engine/io/preferences.h"
#include "services/analytics/silent_event_reporter.h"
#include "services/log/log_service.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/panel_drop_down.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Runs PanelDropDown on a small document and checks what shows, what is reported and what is
// stored. A test stores a choice, builds the drop-down and calls Start, which hands over the
// panels in choice order and lets a frame pass. Shown then reduces the display state to one entry
// per side, so one comparison covers panels and pages alike. Later choices go through SetIndex and
// another frame, while the log and the reporter gather their calls for comparison.
struct WarningLog final : ILogService {
    void Log(LogLevel level, std::string_view, std::source_location) override {
        // The comparison adds one for a warning and zero for other levels, so an error does not
        // raise this count.
        warnings += level == LogLevel::Warning;
    }
    int warnings = 0;
};

// Both kinds of report go into one list, so a test also checks their order: the screen line comes
// before the option line.
struct ChoiceReports final : SilentEventReporter {
    void ReportScreen(std::string_view name) override { lines.push_back(fmt::format("screen {}", name)); }
    void ReportOptionSelected(std::string_view control, std::string_view option, int index) override {
        lines.push_back(fmt::format("{} {} {}", control, option, index));
    }
    std::vector<std::string> lines;
};

struct PanelDropDowns : Test, ui::UiHarness {
    PanelDropDowns() {
        // The choices stand in the same order as kSides, and the names follow the pattern
        // side-panel and side-page. The footnote matches no side, which lets a test see what
        // happens to other children of the container.
        Write("ui/test/panel_drop_down.xml", R"(<Document>
    <DropDown name="chooser" choices="North, East, South, West"/>
    <Container name="north-panel"/><Container name="east-panel"/><Container name="south-panel"/>
    <Container name="west-panel"/>
    <Container name="headings">
        <Label name="north-page"/><Label name="east-page"/><Label name="south-page"/><Label name="west-page"/>
        <Label name="footnote"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/panel_drop_down.xml");
        Frame();
    }
    ui::Element* Named(std::string_view name) { return document->Root().FindFirst({.name = name}); }
    ui::DropDown& Chooser() { return *dynamic_cast<ui::DropDown*>(Named("chooser")); }
    void Start(PanelDropDown& panels, bool withContainer = true) {
        std::vector<ui::Element*> elements;
        // Position decides which panel belongs to which choice: index 2 is South, so the third
        // element must be south-panel.
        for (std::string_view side : kSides)
            elements.push_back(Named(fmt::format("{}-panel", side)));
        panels.Start(Chooser(), elements, withContainer ? Named("headings") : nullptr);
        Frame();
    }
    // Each side whose panel shows, with "+" where its page shows too.
    std::vector<std::string> Shown() {
        // A side with panel and page gives "south+", a panel alone gives "south", and a page left
        // showing without its panel gives a bare "+". A leftover of either kind therefore breaks
        // the comparison.
        std::vector<std::string> shown;
        for (std::string_view side : kSides) {
            const bool panel = Named(fmt::format("{}-panel", side))->IsDisplayed();
            const bool page = Named(fmt::format("{}-page", side))->IsDisplayed();
            if (panel || page)
                shown.push_back(fmt::format("{}{}", panel ? side : "", page ? "+" : ""));
        }
        return shown;
    }

    static constexpr std::string_view kSides[] = {"north", "east", "south", "west"};
    ui::Document* document = nullptr;
    Preferences preferences{folder / "preferences.json"};
    WarningLog log;
    ChoiceReports reports;
};

TEST_F(PanelDropDowns, StartOnTheStoredChoiceAndKeepEachNewOneForTheNextStart) {
    // Indices count from zero, so 2 is South. The value is stored before Start because the first
    // choice shown comes from it.
    preferences.SetInt(PanelDropDown::kStoredKey, 2);
    PanelDropDown panels(&log, &reports, preferences);
    // The map goes from the choice's text to the reported name; South has no entry and is reported
    // under its own text.
    panels.SetReportNames({{"East", "sunrise"}});
    Start(panels);
    EXPECT_EQ(Chooser().Value(), "South");
    EXPECT_THAT(Shown(), ElementsAre("south+"));
    EXPECT_FALSE(Named("footnote")->IsDisplayed()) << "a child of the container that no panel names is hidden";
    EXPECT_THAT(reports.lines, ElementsAre("screen South", "chooser South 2")) << "reported once at the start";

    // Chosen in the drop-down as a user does; the reported name is the mapped one where there is one.
    Chooser().SetIndex(1);
    Frame();
    EXPECT_THAT(Shown(), ElementsAre("east+"));
    EXPECT_THAT(reports.lines, ElementsAre("screen South", "chooser South 2", "screen sunrise", "chooser sunrise 1"));

    // A second Preferences on the same file sees what has been written there, not the first
    // object's memory. An unsaved choice would come back as the default, -1.
    Preferences reopened{folder / "preferences.json"};
    EXPECT_EQ(reopened.GetInt(PanelDropDown::kStoredKey, -1), 1) << "saved at once";
    PanelDropDown again(&log, nullptr, reopened);
    Start(again);
    EXPECT_THAT(Shown(), ElementsAre("east+"));
    EXPECT_EQ(log.warnings, 0);
}

TEST_F(PanelDropDowns, AStoredChoiceThatNamesNoPanelShowsNoneAndReportsNothing) {
    // With four choices the last valid index is 3, so 4 is the first one past the end and -1 the
    // first one below.
    for (const int stored : {4, 9, -1, -7}) {
        SCOPED_TRACE(stored);
        reports.lines.clear();
        // This also overwrites the 3 that the choice at the end of the round before left behind.
        preferences.SetInt(PanelDropDown::kStoredKey, stored);
        PanelDropDown panels(&log, &reports, preferences);
        Start(panels);
        EXPECT_THAT(Shown(), IsEmpty());
        EXPECT_EQ(Chooser().Index(), -1);
        EXPECT_THAT(reports.lines, IsEmpty());
        // The drop-down still chooses.
        Chooser().SetIndex(3);
        Frame();
        EXPECT_THAT(Shown(), ElementsAre("west+"));
    }
}

TEST_F(PanelDropDowns, WithoutAContainerOfPagesOnlyThePanelsChangeAndItSaysSo) {
    PanelDropDown panels(&log, &reports, preferences);
    // Passing false hands Start a null container, so the page labels belong to no one and only
    // panels are checked.
    Start(panels, false);
    EXPECT_EQ(log.warnings, 1);
    EXPECT_TRUE(Named("north-panel")->IsDisplayed());
    EXPECT_FALSE(Named("east-panel")->IsDisplayed());
    Chooser().SetIndex(3);
    Frame();
    EXPECT_TRUE(Named("west-panel")->IsDisplayed());
    EXPECT_FALSE(Named("north-panel")->IsDisplayed());
    // One warning came from the start and one more from the new choice, so the count follows the
    // switches and is not limited to the first.
    EXPECT_EQ(log.warnings, 2);
    // Nothing was stored here, so the start falls on index 0, North, and is reported like a stored
    // choice.
    EXPECT_THAT(reports.lines, ElementsAre("screen North", "chooser North 0", "screen West", "chooser West 3"));
}

} // namespace
} // namespace soma

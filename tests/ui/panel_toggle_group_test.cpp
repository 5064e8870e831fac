// The panel toggles: which panel each button opens, the buttons' states and the reports.
#include "tests/support/services/recording_services.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/panel_toggle_group.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Feeds a PanelToggleGroup panels in a mixed order, binds three buttons to it and checks the
// pairing by clicks and by direct calls. Panels are added first and Bind comes last, since it
// pairs buttons with the panels known by then and marks the buttons of open ones. The log and the
// reporter record errors and toggles, so a refused call can be told from one that worked.
struct PanelToggles : Test, ui::UiHarness {
    PanelToggles() {
        // Listed out of their names' order; the second starts open.
        Write("ui/test/panels.xml", R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container>
        <Button name="button-0" text="A"/>
        <Button name="button-1" text="B"/>
        <Button name="button-2" text="C"/>
        <Container name="c-panel" style="display: none"/>
        <Container name="a-panel" style="display: none"/>
        <Container name="b-sheet"/>
        <Container name="stray"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/panels.xml");
        Frame();
        // Added as c, a, b, the panels end up as a-panel 0, b-sheet 1 and c-panel 2. The list also
        // offers a name that is no panel and a-panel a second time, and neither may shift these
        // indices.
        for (std::string_view name : {"c-panel", "a-panel", "b-sheet", "stray", "a-panel"})
            group.AddPanel(document->Root().FindFirst({.name = name}));
        std::vector<ui::Element*> buttons;
        for (std::string_view name : {"button-0", "button-1", "button-2"})
            buttons.push_back(document->Root().FindFirst({.name = name}));
        group.Bind(buttons);
    }
    bool Active(std::string_view button) {
        return document->Root().FindFirst({.name = button})->HasClass(PanelToggleGroup::kActiveClass);
    }

    ui::Document* document = nullptr;
    ErrorCountingLog log;
    ToggleReports reports;
    // Declared after the log and the reports it is given, because members are built in this order
    // and destroyed in reverse.
    PanelToggleGroup group{log, &reports};
};

TEST_F(PanelToggles, BindTheButtonsToThePanelsInNameOrderAndToggleEachAlone) {
    EXPECT_EQ(group.PanelCount(), 3) << "the stray element and the second a-panel are not taken";
    EXPECT_FALSE(Active("button-0"));
    EXPECT_TRUE(Active("button-1")) << "b-sheet starts open";
    EXPECT_FALSE(Active("button-2"));

    ASSERT_TRUE(driver.Click("button-2"));
    EXPECT_TRUE(group.IsPanelOpen(2));
    EXPECT_TRUE(document->Root().FindFirst({.name = "c-panel"})->IsDisplayed());
    EXPECT_TRUE(Active("button-2"));
    EXPECT_TRUE(group.IsPanelOpen(1)) << "the other panels keep their state";
    EXPECT_FALSE(group.IsPanelOpen(0));
    ASSERT_TRUE(driver.Click("button-2"));
    EXPECT_FALSE(group.IsPanelOpen(2));
    EXPECT_FALSE(Active("button-2"));
    // A report joins "panel:" with the element's name and carries the state after the click, so
    // opening gives true and closing gives false.
    EXPECT_THAT(reports.toggles, ElementsAre(Pair("panel:c-panel", true), Pair("panel:c-panel", false)));
    EXPECT_EQ(log.errors, 0);
}

TEST_F(PanelToggles, SkipIndicesOutsideThePairsAndUnbindWhenCleared) {
    // Three pairs have the indices 0 to 2: -1 lies just below, 3 just past the end and 7 well
    // beyond. Each call logs one error and toggles nothing.
    for (int index : {-1, 3, 7})
        group.TogglePanel(index);
    EXPECT_EQ(log.errors, 3);
    EXPECT_THAT(reports.toggles, IsEmpty());

    group.ClearPanels();
    // The button is still in the document, so the click itself succeeds; what must be missing is
    // its effect on a-panel and the reports.
    ASSERT_TRUE(driver.Click("button-0"));
    EXPECT_FALSE(document->Root().FindFirst({.name = "a-panel"})->IsDisplayed());
    EXPECT_THAT(reports.toggles, IsEmpty());
}

} // namespace
} // namespace soma

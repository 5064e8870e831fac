// The panel of three sizes: what each size shows, the way between them by its two buttons, the animation of its
// height and the reports.
#include "tests/support/services/recording_services.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/expandable_panel.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The arrow and the collapse button are the same element, so the tests read the arrow's rotation
// from "fold".
constexpr ExpandablePanel::Parts kParts{.panel = "panel",
                                        .firstPart = "first",
                                        .secondPart = "second",
                                        .fullOnlyText = "more",
                                        .switchButton = "size",
                                        .collapseButton = "fold",
                                        .scrollArea = "scroll",
                                        .arrow = "fold"};

struct Sizes : Test, ui::UiHarness {
    Sizes() {
        // Without shrinking, the panel keeps the height it is given even where the window has less
        // room, so the tests can compare exact heights.
        Write("ui/test/sizes.xml", R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container style="flex-grow: 1; justify-content: flex-end">
        <Container name="panel" style="flex-shrink: 0">
            <Button name="size" text="Size"/>
            <Button name="fold" text="Fold"/>
            <Label name="first" text="First"/>
            <Label name="more" text="More"/>
            <ScrollView name="scroll" mode="vertical"><Label name="second" text="Second"/></ScrollView>
        </Container>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/sizes.xml");
        panel.Bind(document->Root(), kParts, held);
        // The first test reads a height of 400 straight after this frame, so binding has to apply
        // the full size without a lasting animation.
        Frame();
    }
    ui::Element& Find(std::string_view name) { return *document->Root().FindFirst({.name = name}); }
    float Height() { return Find("panel").LayoutRect().height; }
    bool Shown(std::string_view name) { return Find(name).IsDisplayed(); }
    void Settle() {
        // Must outlast the height's animation. The extra frame brings the layout up to date with
        // the last height, as Height() reads the laid-out rectangle and not the style.
        RunFor(Seconds(0.3));
        Frame();
    }

    ui::Document* document = nullptr;
    ErrorCountingLog log;
    ToggleReports reports;
    int resizes = 0;
    // Declared after the log, the reports and the counter, which it uses through a reference, a
    // pointer and the callback, so it is destroyed before them.
    ExpandablePanel panel{log, &reports,
                          [](ExpandablePanelState state) {
                              return state == ExpandablePanelState::Collapsed ? 60.0f
                                     : state == ExpandablePanelState::Medium  ? 200.0f
                                                                              : 400.0f;
                          },
                          [this] { ++resizes; }};
    // Declared after the panel and so destroyed first: the button connections are cut while the
    // panel still exists.
    Connections held;
};

TEST_F(Sizes, StartFullAndGoBetweenMediumAndFullAndFoldAndUnfold) {
    EXPECT_EQ(panel.State(), ExpandablePanelState::Full);
    EXPECT_EQ(Height(), 400);
    EXPECT_TRUE(Shown("more"));

    ASSERT_TRUE(driver.Click("size"));
    EXPECT_EQ(panel.State(), ExpandablePanelState::Medium);
    // Checked before any frame runs: the text goes at the start of the change, not when the height
    // arrives.
    EXPECT_FALSE(Shown("more"));
    // The first frame is already more than a quarter of the way.
    Frame();
    // The way from 400 to 200 is 200 long, and a quarter of it is 50, which leaves at most 350.
    EXPECT_LE(Height(), 350);
    EXPECT_GT(Height(), 200);
    Settle();
    EXPECT_EQ(Height(), 200);
    // Only one change has been made by now, so the callback also runs along the way and not just
    // at the end.
    EXPECT_GT(resizes, 2);
    EXPECT_TRUE(Shown("first") && Shown("second") && Shown("scroll") && Shown("size"));

    ASSERT_TRUE(driver.Click("fold"));
    Settle();
    EXPECT_EQ(panel.State(), ExpandablePanelState::Collapsed);
    EXPECT_EQ(Height(), 60);
    for (std::string_view name : {"first", "second", "scroll", "size", "more"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "180deg");
    EXPECT_TRUE(Find("panel").HasClass(ExpandablePanel::kCollapsedClass));

    // Folded, the size does nothing and reports nothing; the fold opens to full, as the first part was hidden.
    panel.ToggleSize();
    EXPECT_EQ(panel.State(), ExpandablePanelState::Collapsed);
    ASSERT_TRUE(driver.Click("fold"));
    Settle();
    EXPECT_EQ(panel.State(), ExpandablePanelState::Full);
    EXPECT_EQ(Height(), 400);
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "0deg");

    // Three clicks give three reports: to medium false, folded false, unfolded to full true. The
    // ToggleSize call on the folded panel adds none.
    EXPECT_THAT(reports.toggles,
                ElementsAre(Pair(ExpandablePanel::kSizeReport, false), Pair(ExpandablePanel::kCollapseReport, false),
                            Pair(ExpandablePanel::kCollapseReport, true)));
    EXPECT_EQ(log.errors, 0);
}

TEST_F(Sizes, ANewSizeTakesOverFromWhereTheLastOneHadGotAndAMissingPartStopsTheChange) {
    panel.SetState(ExpandablePanelState::Collapsed);
    RunFrames(3);
    Frame();
    const float midway = Height();
    EXPECT_GT(midway, 60);
    EXPECT_LT(midway, 400);
    // The collapse is still under way here. If it went on beside the new change, it would pull the
    // height towards 60 and the panel would not settle at 200.
    panel.SetState(ExpandablePanelState::Medium);
    Settle();
    EXPECT_EQ(Height(), 200);

    // A document without the full-only text: the change stops with an error, the state stays.
    ExpandablePanel lacking(log, nullptr, [](ExpandablePanelState) { return 100.0f; });
    ExpandablePanel::Parts parts = kParts;
    parts.fullOnlyText = "absent";
    Connections more;
    // Binding already logs the missing part, which is the first error. SetState logs the second
    // and gives up before it touches the state, so the panel still counts as full.
    lacking.Bind(document->Root(), parts, more);
    EXPECT_EQ(log.errors, 1);
    lacking.SetState(ExpandablePanelState::Collapsed);
    EXPECT_EQ(lacking.State(), ExpandablePanelState::Full);
    EXPECT_EQ(log.errors, 2);
}

} // namespace
} // namespace soma

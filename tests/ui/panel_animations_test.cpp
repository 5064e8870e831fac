// The small animations of panels: the fold of a panel by one button, the move of a box from its origin to a target,
// and the cross-fade of two elements.
#include "tests/support/services/recording_services.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/collapse_toggle.h"
#include "ui/element_box_tween.h"
#include "ui/element_cross_fader.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

struct Animations : Test, ui::UiHarness {
    Animations() {
        Write("ui/test/animations.xml", R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container style="flex-grow: 1; align-items: flex-start">
        <Container name="panel" style="flex-shrink: 0; height: 300px; width: 200px">
            <Button name="fold" text="Fold"/>
            <Label name="count" text="3 of 5"/>
            <Label name="dots" text="..."/>
        </Container>
        <Container name="stage" style="width: 400px; height: 200px">
            <Container name="hand" style="position: absolute; left: 10px; top: 20px; width: 30px; height: 40px"/>
        </Container>
        <Label name="one" text="One"/>
        <Label name="two" text="Two"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/animations.xml");
        Frame();
    }
    ui::Element& Find(std::string_view name) { return *document->Root().FindFirst({.name = name}); }
    float Height() { return Find("panel").LayoutRect().height; }
    bool Shown(std::string_view name) { return Find(name).IsDisplayed(); }
    Rect Box(std::string_view name) { return Find(name).LayoutRect(); }
    float Opacity(std::string_view name) { return std::stof(Find(name).InlineStyle("opacity").value_or("1")); }
    void Settle(Seconds time = Seconds(0.3)) {
        RunFor(time);
        Frame();
    }

    ui::Document* document = nullptr;
    ErrorCountingLog log;
    ToggleReports reports;
    Connections held;
};

constexpr CollapseToggle::Parts kFoldParts{
    .panel = "panel", .toggleButton = "fold", .arrow = "fold", .firstCompanion = "count", .secondCompanion = "dots"};

TEST_F(Animations, TheToggleOpensAndFoldsThePanelWithItsCompanionsAndArrowAndReportsTheStateItLeaves) {
    std::vector<bool> settled;
    CollapseToggle toggle(
        log, &reports, [](bool expanded) { return expanded ? 300.0f : 48.0f; },
        [&](bool expanded) { settled.push_back(expanded); });
    toggle.Bind(document->Root(), kFoldParts, held);
    Frame();
    // Folded at first: the companions stand for the content, the arrow points the way it opens.
    EXPECT_FALSE(toggle.IsExpanded());
    EXPECT_TRUE(Shown("count") && Shown("dots"));
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "0deg");

    // Opening hides the companions at once and ends at the open height with the arrow turned over.
    ASSERT_TRUE(driver.Click("fold"));
    EXPECT_TRUE(toggle.IsExpanded());
    EXPECT_FALSE(Shown("count") || Shown("dots"));
    Settle();
    EXPECT_EQ(Height(), 300);
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "180deg");

    // Folding keeps the companions hidden until it has folded, and goes through the heights between.
    ASSERT_TRUE(driver.Click("fold"));
    RunFrames(6);
    Frame();
    EXPECT_GT(Height(), 48);
    EXPECT_LT(Height(), 300);
    EXPECT_FALSE(Shown("count"));
    Settle();
    EXPECT_EQ(Height(), 48);
    EXPECT_TRUE(Shown("count") && Shown("dots"));
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "0deg");
    EXPECT_TRUE(Find("panel").HasClass(CollapseToggle::kCollapsedClass));

    EXPECT_THAT(reports.toggles,
                ElementsAre(Pair(CollapseToggle::kReport, false), Pair(CollapseToggle::kReport, true)));
    EXPECT_THAT(settled, ElementsAre(true, false));
    EXPECT_EQ(log.errors, 0);
}

TEST_F(Animations, APressDuringAnAnimationTakesOverAndAMissingPartStopsThePress) {
    CollapseToggle toggle(log, nullptr, [](bool expanded) { return expanded ? 300.0f : 48.0f; }, {}, true);
    toggle.Bind(document->Root(), kFoldParts, held);
    toggle.Toggle();
    RunFrames(4);
    Frame();
    // Halfway down, it opens again: the companions of the fold never showed, and it ends open.
    toggle.Toggle();
    Settle();
    EXPECT_TRUE(toggle.IsExpanded());
    EXPECT_EQ(Height(), 300);
    EXPECT_FALSE(Shown("count") || Shown("dots"));
    EXPECT_EQ(Find("fold").InlineStyle("rotate"), "180deg");

    CollapseToggle::Parts lacking = kFoldParts;
    lacking.secondCompanion = "absent";
    CollapseToggle broken(log, &reports, [](bool) { return 10.0f; });
    Connections more;
    broken.Bind(document->Root(), lacking, more);
    EXPECT_EQ(log.errors, 1);
    broken.Toggle();
    EXPECT_FALSE(broken.IsExpanded());
    EXPECT_TRUE(reports.toggles.empty());
    EXPECT_EQ(log.errors, 2);
}

TEST_F(Animations, ABoxTweenGoesFromItsOriginToItsTargetAndEveryPlayStartsAgainFromTheOrigin) {
    ElementBoxTween tween;
    tween.Attach(&Find("hand"));
    ASSERT_TRUE(tween.Origin());
    EXPECT_EQ(*tween.Origin(), (ElementBox{{10, 20}, {30, 40}}));
    tween.SetTarget({{210, 120}, {60, 80}});
    int finished = 0;
    tween.Play([&] { ++finished; });
    Settle(Seconds(0.5));
    const Rect half = Box("hand");
    EXPECT_NEAR(half.x, 110, 5);
    EXPECT_NEAR(half.height, 60, 3);
    EXPECT_EQ(finished, 0);

    // A second play from halfway starts at the origin again, and only it reports its end.
    tween.Play([&] { finished += 10; });
    Frame();
    EXPECT_LT(Box("hand").x, 20);
    Settle(Seconds(1.1));
    EXPECT_EQ(Box("hand"), (Rect{210, 120, 60, 80}));
    EXPECT_EQ(finished, 10);
    EXPECT_FALSE(tween.IsPlaying());
}

TEST_F(Animations, ABoxTweenOfAnElementNotLaidOutYetTakesItsOriginAfterTheNextLayout) {
    Find("stage").SetDisplayed(false);
    Frame();
    ElementBoxTween tween(Seconds(0.2));
    ui::Element& hand = document->Root().FindFirst({.name = "stage"})->Add<ui::Element>();
    hand.SetInlineStyle("position", "absolute");
    hand.SetInlineStyle("left", "5px");
    hand.SetWidth(ui::Length::Px(10));
    hand.SetHeight(ui::Length::Px(10));
    tween.Attach(&hand);
    EXPECT_FALSE(tween.Origin());
    tween.SetTarget({{100, 0}, {10, 10}});
    tween.Play();
    EXPECT_TRUE(tween.IsPlaying());
    Find("stage").SetDisplayed(true);
    Settle();
    ASSERT_TRUE(tween.Origin());
    EXPECT_EQ(tween.Origin()->position.x, 5);
    EXPECT_EQ(hand.LayoutRect().x, 100);
}

TEST_F(Animations, TheCrossFaderFadesEachWayAndAnEarlierFadeRunsOnUntilItsEnd) {
    ElementCrossFader fader(&Find("one"), &Find("two"));
    fader.ShowSecondNow();
    EXPECT_EQ(Opacity("one"), 0);
    EXPECT_EQ(Opacity("two"), 1);

    fader.FadeToFirst();
    RunFor(Seconds(0.25));
    EXPECT_NEAR(Opacity("one"), 0.5, 0.05);
    EXPECT_NEAR(Opacity("two"), 0.5, 0.05);

    // Back to the second from halfway: both pairs of fades act, the older ones end first, the newer ones decide.
    fader.FadeToSecond();
    RunFor(Seconds(0.26));
    EXPECT_TRUE(fader.IsFading());
    RunFor(Seconds(0.3));
    EXPECT_FALSE(fader.IsFading());
    EXPECT_EQ(Opacity("one"), 0);
    EXPECT_EQ(Opacity("two"), 1);
}

TEST_F(Animations, AnElementThatGoesWhileItFadesEndsItsFadeAndTheOtherFinishes) {
    ElementCrossFader fader(&Find("one"), &Find("two"));
    fader.ShowFirstNow();
    fader.FadeToSecond();
    RunFor(Seconds(0.1));
    Find("one").RemoveFromParent();
    RunFor(Seconds(0.5));
    EXPECT_FALSE(fader.IsFading());
    EXPECT_EQ(Opacity("two"), 1);
}

} // namespace
} // namespace soma

/*
 * Steps the ui with Frame() and RunFor() and checks what has happened by then: which scheduled
 * actions ran, how far a transition has come and what was painted again. Show opens the markup and
 * runs a first frame, so each test starts from a settled document. The tests of actions hold
 * ScheduledItem handles, and shared tokens in the captures reveal when an action is destroyed. The
 * repaint test compares running counters before and after a step.
 */
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

using Timing = UiTest;

TEST_F(Timing, ScheduledActionsFollowTheClockAndPause) {
    Show(R"(<Container name="box"/>)");
    std::vector<std::string> log;
    Element& box = Get("box");
    ScheduledItem once = box.Schedule([&] { log.push_back("once"); }, 0.5s);
    // The first time is the delay, the second the interval, so ticks fall at 0.1 and 0.3 and the
    // next would come at 0.5. Pausing at 0.4 holds that one back while "once" still runs at 0.5.
    ScheduledItem repeating = box.Schedule([&] { log.push_back("tick"); }, 0.1s, 0.2s);
    RunFor(0.4s);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick"}));
    repeating.Pause();
    RunFor(0.4s);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "once"}));
    repeating.Resume();
    // 0.1s of the interval was left at the pause, so the next tick fits into this stretch.
    RunFor(0.15s);
    EXPECT_EQ(log.back(), "tick");
    repeating.Cancel();
    EXPECT_FALSE(repeating.IsActive());
    const std::size_t count = log.size();
    RunFor(1s);
    EXPECT_EQ(log.size(), count);

    // An action ends with its element.
    ScheduledItem orphan = box.Schedule([&] { log.push_back("orphan"); }, 0.1s);
    box.RemoveFromParent();
    RunFor(1s);
    EXPECT_EQ(log.size(), count);
    EXPECT_FALSE(orphan.IsActive());
}

TEST_F(Timing, ADelayOfZeroRunsAfterTheNextLayout) {
    Show("");
    auto& label = ui.Documents().front()->Root().Add<Label>("A new row of text");
    Rect seen{};
    ScheduledItem measuring = label.Schedule([&] { seen = label.LayoutRect(); });
    // The width is NaN until the first layout, which tells "not laid out yet" from a width of
    // zero.
    EXPECT_TRUE(std::isnan(label.LayoutRect().width));
    Frame();
    EXPECT_GT(seen.width, 0) << "The action saw the new element laid out";
    // One scheduled while the actions run waits for the next frame's layout.
    int runs = 0;
    // The handle lives outside the outer action, since an action ends when its item is destroyed.
    ScheduledItem inner;
    ScheduledItem outer = label.Schedule([&] { inner = label.Schedule([&] { ++runs; }); });
    Frame();
    EXPECT_EQ(runs, 0);
    Frame();
    EXPECT_EQ(runs, 1);
}

// Counts the live copies of an action's capture.
struct Capture {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // The capture's own reference is subtracted, so zero means that no action holds the token any
    // more.
    long Copies() const { return token.use_count() - 1; }
};

TEST_F(Timing, AnActionEndsWithItsItemOrItsElementWhicheverGoesFirst) {
    Show(R"(<Container name="box"/><Container name="other"/>)");
    Element& box = Get("box");
    int runs = 0;
    Capture capture;

    // An owner that captures itself holds its items; once it is gone its actions neither run nor keep their captures,
    // though the element lives on.
    struct Owner {
        int& runs;
        ScheduledItems items;
        void Step() { ++runs; }
    };
    auto owner = std::make_unique<Owner>(Owner{.runs = runs});
    // The action keeps a plain pointer to its owner, so it must not run once the owner is
    // destroyed. The items inside the owner see to that.
    owner->items += box.Schedule([o = owner.get(), token = capture.token] { o->Step(); }, 0.1s);
    owner->items += box.Schedule([o = owner.get(), token = capture.token] { o->Step(); }, 0.1s, 0.1s);
    EXPECT_EQ(owner->items.ActiveCount(), 2U);
    owner.reset();
    EXPECT_EQ(capture.Copies(), 0);
    RunFor(0.5s);
    EXPECT_EQ(runs, 0);

    // An element that goes first takes its actions' captures with it, while their items live.
    ScheduledItem kept = Get("other").Schedule([&runs, token = capture.token] { ++runs; }, 0.1s, 0.1s);
    Get("other").RemoveFromParent();
    Frame();
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(capture.Copies(), 0);

    // An action may end its own item, or destroy its element, while it runs.
    ScheduledItem self;
    // The closure clears the handle of the very item that is running, so its captures have to last
    // until the call returns.
    self = box.Schedule(
        [&, token = capture.token] {
            ++runs;
            self = {};
        },
        0.1s, 0.1s);
    ScheduledItem removing = box.Schedule(
        [&, token = capture.token] {
            ++runs;
            box.RemoveFromParent();
        },
        0.3s);
    RunFor(1s);
    // One run comes from "self" at 0.1, which then ends instead of repeating, and one from
    // "removing" at 0.3.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(capture.Copies(), 0);
    EXPECT_FALSE(removing.IsActive());
}

TEST_F(Timing, TransitionsFollowAClassOrInlineChange) {
    Show(R"(<Container name="panel" class="panel"/>)",
         ".panel { width: 100px; height: 10px; opacity: 1; background-color: #000000;"
         " transition: opacity 0.2s linear, translate 0.4s linear; }"
         ".panel.hidden { opacity: 0; }");
    Element& panel = Get("panel");
    panel.AddClass("hidden");
    Frame();
    RunFor(0.1s);
    // The frame above starts the transition, and 0.1s of its 0.2s is half way. The tolerance
    // allows for the length of a frame.
    EXPECT_NEAR(panel.Style().opacity, 0.5f, 0.05f);
    RunFor(0.15s);
    EXPECT_EQ(panel.Style().opacity, 0);
    // Reversed halfway, it starts from where it is.
    panel.RemoveClass("hidden");
    RunFor(0.1s);
    panel.AddClass("hidden");
    Frame();
    // A restart from full opacity would read near 1 here.
    EXPECT_NEAR(panel.Style().opacity, 0.5f, 0.1f);

    panel.SetTranslate({0, 100});
    Frame();
    RunFor(0.2s);
    // Half of the 0.4s moves it half of the 100 pixels. The next stretch passes the end, so the
    // value is exact from then on.
    EXPECT_NEAR(panel.WorldBound().y, 50, 5);
    RunFor(0.3s);
    EXPECT_EQ(panel.WorldBound().y, 100);
    EXPECT_EQ(panel.InlineStyle("translate"), "0px 100px");
}

TEST_F(Timing, OnlyWhatChangedIsRepaintedAndAnIdleFrameCostsNothing) {
    Show(R"(<Container class="row">
              <Button name="left" class="cell"/><Button name="right" class="cell"/>
            </Container><Label name="text" text="Some words"/>)",
         ".row { flex-direction: row; gap: 20px; } .cell { width: 100px; height: 40px; background-color: #eeeeee; }"
         ".cell:hover { background-color: #dddddd; }");
    EXPECT_EQ(lastFrame.changed, (std::vector<PixelRect>{{0, 0, 1280, 800}})) << "The first picture is whole";
    const UiStatistics before = ui.Statistics();
    Frame();
    EXPECT_TRUE(lastFrame.changed.empty());
    EXPECT_EQ(ui.Statistics().restyled, before.restyled);
    EXPECT_EQ(ui.Statistics().layouts, before.layouts);
    EXPECT_EQ(ui.Statistics().paints, before.paints);

    ASSERT_TRUE(driver.Hover("right"));
    ASSERT_EQ(lastFrame.changed.size(), 1u);
    const PixelRect area = lastFrame.changed[0];
    // The left button spans 0 to 100 and the gap is 20, so the right one spans 120 to 220 and the
    // changed area must cover that.
    EXPECT_LE(area.x, 120);
    EXPECT_GE(area.x + area.width, 220);
    // The button covers 100 * 40 = 4000 pixels, and the limit of 5500 leaves room for its edges.
    EXPECT_LT(area.width * area.height, 110 * 50) << "Only the button that the pointer entered";
    EXPECT_LT(ui.Statistics().restyled - before.restyled, 10u);

    Get<Label>("text").SetText("Other words");
    Frame();
    ASSERT_FALSE(lastFrame.changed.empty());
    EXPECT_GE(lastFrame.changed[0].y, 38) << "Below the buttons";

    // A list built again from the same texts shapes none of them anew.
    Element& list = ui.Documents().front()->Root().Add<Element>();
    // Clear drops the labels, so shaped text can be reused only if it is kept outside them.
    const auto fill = [&] {
        list.Clear();
        for (int row = 0; row < 30; ++row)
            list.Add<Label>(fmt::format("<b>Row</b> {}", row)).SetRichText(true);
        Frame();
    };
    fill();
    const std::uint64_t shaped = ui.Statistics().textLayouts;
    fill();
    EXPECT_EQ(ui.Statistics().textLayouts, shaped);
}

} // namespace
} // namespace soma::ui

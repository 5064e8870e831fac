// The loading screen's count and its 3 s at least, and the order of the busy overlay's hints.
#include "tests/ui/screens_fixture.h"

namespace soma {
namespace {

using namespace testing;

// Writes down when the overlay was shown and hidden, in seconds of the clock.
class RecordingPopups final : public IPopupService {
public:
    explicit RecordingPopups(const Clock& clock) : clock(clock) {}

    void ShowBusy(std::string) override { events.push_back(fmt::format("show {:.1f}", clock.Now().count())); }
    void HideBusy() override { events.push_back(fmt::format("hide {:.1f}", clock.Now().count())); }
    void ShowTitledMessage(std::string, std::string) override {}
    void ShowMessage(const std::string&) override {}
    void ShowOfflinePopup() override {}
    void HideMessage() override {}
    Task<bool> ConfirmAsync(std::string, std::string) override { return CompletedTask(false); }
    bool HandleBack() override { return false; }

    std::vector<std::string> events;

private:
    const Clock& clock;
};

struct BusyTimeline : testing::Test, TestLoop {
    // The body runs before the members are destroyed, so the loop gives up its work while the
    // overlay and the popups still exist.
    ~BusyTimeline() override { loop.AbandonWork(); }

    // Runs the steps at their times, then long enough for any delayed hide.
    std::vector<std::string> Run(const std::vector<std::pair<double, bool>>& steps) {
        for (const auto& [at, show] : steps) {
            // Times count from the clock's start, not from the step before. The tolerance accepts
            // a time that rounding leaves a hair short.
            RunUntil([&] { return clock.Now().count() >= at - 1e-9; });
            show ? overlay.Show("busy") : overlay.Hide();
        }
        // Twice the 3 s minimum, so a hide put off to its latest moment is still written down.
        RunFor(6s);
        return popups.events;
    }

    RecordingPopups popups{clock};
    BusyOverlay overlay{loop, &popups};
};

TEST_F(BusyTimeline, ShowsAtTheFirstRequestAndHidesAfterTheLastButNotBefore3s) {
    // The hide at 1 s is put off to 3 s, but the show at 2 s cancels it and starts a new 3 s. The
    // hide at 2.5 s therefore waits until 2 + 3 = 5 s.
    EXPECT_THAT(Run({{0, true}, {1, false}, {2, true}, {2.5, false}}), ElementsAre("show 0.0", "show 2.0", "hide 5.0"));
}

TEST_F(BusyTimeline, HidesAtOnceWhenItWasUpLongEnough) {
    EXPECT_THAT(Run({{0, true}, {5, false}}), ElementsAre("show 0.0", "hide 5.0"));
}

TEST_F(BusyTimeline, CountsNestedRequests) {
    // The count goes 1, 2, 1, 0: only the first show and the last hide reach the popups, and 4.5 s
    // is past the minimum.
    EXPECT_THAT(Run({{0, true}, {0.5, true}, {4, false}, {4.5, false}}), ElementsAre("show 0.0", "hide 4.5"));
    EXPECT_EQ(overlay.RequestCount(), 0);
}

TEST_F(BusyTimeline, AHideWithoutRequestTakesTheOverlayDownAndCountsNothing) {
    // The count must stay at 0: at -1, the next request would only bring it back to 0.
    EXPECT_THAT(Run({{0, false}}), ElementsAre("hide 0.0"));
    EXPECT_EQ(overlay.RequestCount(), 0);
}

TEST_F(BusyTimeline, ATokenEndsItsRequestOnce) {
    overlay.Show("outer");
    Connection token = overlay.Acquire("inner");
    token.Disconnect();
    // The count has gone 1, 2, 1 and must stay there, as a second subtraction would end the outer
    // request.
    token.Disconnect();
    EXPECT_EQ(overlay.RequestCount(), 1);
}

struct Hints : ScreensFixture {
    RandomEntryWidget& Widget() {
        Popups().ShowBusy("");
        return *Popups().BusyWidget();
    }
};

TEST_F(Hints, APassNeverStartsWithTheHintThatEndedTheLast) {
    RandomEntryWidget& widget = Widget();
    // The order is random, so a single pass could keep the rule by luck.
    for (int pass = 0; pass < 40; ++pass) {
        const std::optional<std::string> last = widget.LastShown();
        widget.Reshuffle(true);
        ASSERT_EQ(widget.Pool().size(), RandomEntryWidget::kHintCount);
        EXPECT_NE(widget.Pool().front(), last);
        // Plays the pool to its end, so that the next pass is compared with this one's last hint.
        for (std::size_t hint = 0; hint < widget.Pool().size(); ++hint)
            widget.ShowNextHint();
    }
}

TEST_F(Hints, ChangeEvery14sAndFollowTheLanguage) {
    RandomEntryWidget& widget = Widget();
    const std::string first = *widget.LastShown();
    RunFor(13.9s);
    EXPECT_EQ(widget.LastShown(), first);
    RunFor(0.6s);
    EXPECT_NE(widget.LastShown(), first);

    localization.SetLanguage("de");
    // No frame runs after the change of language, so the hint on show must be replaced during
    // SetLanguage itself.
    const std::string& shown = *widget.LastShown();
    EXPECT_TRUE(std::ranges::any_of(RandomEntryWidget::HintKeys(), [&](const std::string& key) {
        return localization.texts[fmt::format("de:{}", key)] == shown;
    })) << shown;
}

TEST_F(Hints, StopTurningWhenTheOverlayIsGone) {
    RandomEntryWidget& widget = Widget();
    Popups().Dispose();
    // Lets the disposal take effect before the angle is sampled. The widget is still read
    // afterwards, so it has to outlive Dispose.
    RunFrames(2);
    const float angle = widget.RingOneAngle();
    RunFor(0.5s);
    EXPECT_EQ(widget.RingOneAngle(), angle);
}

TEST_F(Hints, AreLeftOutWhenTheUserTurnedThemOff) {
    settings.Set(&UserSettingsData::showHints, false);
    RandomEntryWidget& widget = Widget();
    Settle();
    EXPECT_TRUE(widget.FindElement("busy-fixed")->IsDisplayed());
    EXPECT_FALSE(widget.FindElement("busy-hint-card")->IsDisplayed());
    EXPECT_FALSE(widget.LastShown());
}

} // namespace
} // namespace soma

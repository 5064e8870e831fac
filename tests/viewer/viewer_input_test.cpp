/*
 * Feeds mouse, wheel, key and finger events into the viewer's input and checks the gesture it
 * raises in each frame: rotate, pan, zoom or tap. Events are queued, a frame is run to process
 * them, and the recorded gestures are read, mostly the latest one. Expected amounts are worked out
 * from the fixture's tuning. Positions go in with y from the top and tap points come out with y
 * from the bottom of a window 300 pixels high, so 100 becomes 200.
 */
#include "tests/viewer/viewer_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct TopBar final : UiInput {
    void HandleInput(const InputEvent&) override {}
    // The top 50 pixels of the window.
    bool IsOverUi(Vec2 position) const override { return position.y < 50; }
    bool IsTextFieldFocused() const override { return textFocused; }
    bool textFocused = false;
};

struct ViewerInputs : ViewerFixture {
    ViewerInputs() {
        engine.input.SetUi(&bar);
        Listen();
    }
    // The bar is destroyed before the engine, which belongs to the base, so the input must let go
    // of it here.
    ~ViewerInputs() override { engine.input.SetUi(nullptr); }

    // Copies out the recorded frames whose tapped flag is set; the frames without a tap stay in
    // gestures.
    std::vector<InputFrame> Taps() const {
        std::vector<InputFrame> taps;
        std::ranges::copy_if(gestures, std::back_inserter(taps), &InputFrame::tapped);
        return taps;
    }

    TopBar bar;
};

TEST_F(ViewerInputs, AShortStillClickIsATapAndAnythingElseIsNot) {
    struct Case {
        Vec2 press;
        Vec2 release;
        Seconds held;
        bool tap;
    };
    const Case cases[] = {
        {{100, 100}, {110, 100}, 0.2s, true},   // 10 pixels and 0.2 s are still a tap
        {{100, 100}, {111, 100}, 0.1s, false},  // dragged
        {{100, 100}, {100, 100}, 0.25s, false}, // held too long
        {{100, 20}, {100, 100}, 0.1s, false},   // began over the user interface
    };
    // Cases start a second apart, far more than a click lasts, so their stamps do not overlap.
    Seconds now = 10s;
    for (const Case& c : cases) {
        gestures.clear();
        Press(c.press, now);
        RunFrames();
        Move(c.release);
        RunFrames();
        Release(c.release, now + c.held);
        // Running one frame more than needed to process the release also shows that a tap is
        // raised once and not repeated.
        RunFrames(2);
        now += 1s;
        const auto taps = Taps();
        ASSERT_EQ(taps.size(), c.tap ? 1u : 0u) << c.release.x << " " << c.held.count();
        // The tap point is where the button was released, x 110, and not where it was pressed.
        if (c.tap)
            EXPECT_EQ(taps[0].tapPoint, Vec2(110, 200)); // From the bottom left.
    }
}

TEST_F(ViewerInputs, DraggingOrbitsAtOnceButNotFromTheUserInterface) {
    Press({100, 100});
    RunFrames();
    Move({103, 100});
    RunFrames();
    // Three pixels: below the drag threshold, yet it orbits.
    EXPECT_NEAR(gestures.back().rotate.x, 0.3f * tuning.mouseRotateScale, 1e-4f);
    Release({103, 100});
    RunFrames();

    Press({100, 20});
    RunFrames();
    // Forty pixels of drag, but the press began on the bar, so nothing rotates.
    Move({140, 30});
    RunFrames();
    EXPECT_EQ(gestures.back().rotate, Vec2(0));
    Release({140, 30});
    RunFrames();

    // The right button pans; over the user interface it also swallows the wheel.
    Press({100, 20}, {}, MouseButton::Right);
    RunFrames();
    engine.input.Queue(WheelInput{.notches = {0, 1}});
    Move({120, 20});
    RunFrames();
    EXPECT_EQ(gestures.back().pan, Vec2(0));
    EXPECT_EQ(gestures.back().zoom, 0);
    // The right button went down over the bar, yet pan and wheel both act as soon as the pointer
    // has left it. One notch gives a tenth of the wheel scale.
    Move({120, 100});
    engine.input.Queue(WheelInput{.notches = {0, 1}});
    RunFrames();
    EXPECT_NEAR(gestures.back().zoom, tuning.wheelZoomScale * 0.1f, 1e-5f);
    EXPECT_NE(gestures.back().pan, Vec2(0));
}

TEST_F(ViewerInputs, KeysMoveTheCameraUnlessTypingOrAModifierIsHeld) {
    // One frame has to pass before the loop has a frame time to calculate the expected step from.
    RunFrames();
    const float step = engine.loop.Time().deltaTime;
    Key(Key::Right, true);
    Key(Key::W, true);
    // Shift does not block the keys, unlike Control further down.
    Key(Key::Shift, true);
    RunFrames();
    EXPECT_NEAR(gestures.back().rotate.x, step * tuning.keyRotateSpeed, 1e-4f);
    EXPECT_NEAR(gestures.back().pan.y, -step * tuning.keyPanSpeed, 1e-4f);

    // Keys count as held until released, so Right is still down here.
    Key(Key::Left, true);
    RunFrames();
    EXPECT_EQ(gestures.back().rotate.x, 0); // Left and right together.

    Key(Key::Control, true);
    RunFrames();
    EXPECT_EQ(gestures.back().pan, Vec2(0));
    Key(Key::Control, false);
    bar.textFocused = true;
    RunFrames();
    EXPECT_EQ(gestures.back().pan, Vec2(0));
    // W was held all along, so panning resumes without a new key event.
    bar.textFocused = false;
    RunFrames();
    EXPECT_NE(gestures.back().pan, Vec2(0));
}

TEST_F(ViewerInputs, EveryFrameRaisesAGestureAndNothingWithoutTuning) {
    // No event is queued: an idle frame still raises a gesture, with zero amounts.
    RunFrames(3);
    ASSERT_EQ(gestures.size(), 3u);
    EXPECT_EQ(gestures[2].rotate, Vec2(0));
    EXPECT_FALSE(gestures[2].tapped);

    SceneObject& other = engine.scene.Create("untuned");
    auto& untuned = other.AddComponent<ViewerInput>(engine.input, nullptr);
    int raised = 0;
    const Connection counting = untuned.gesture.Connect([&] { ++raised; });
    RunFrames(2);
    EXPECT_EQ(raised, 0);
}

struct TouchInputs : ViewerInputs {
    TouchInputs() {
        SceneObject& other = engine.scene.Create("touch input");
        auto& touched = other.AddComponent<ViewerInput>(engine.input, &tuning, &profile);
        // Replaces the connection made by the base, so gestures now holds what the input with the
        // touch profile raises.
        listening = touched.gesture.Connect([this](const InputFrame& frame) { gestures.push_back(frame); });
    }

    TouchProfile profile;
};

TEST_F(TouchInputs, ATouchThatOrbitsALittleCanStillBeATap) {
    Finger(Kind::Down, 1, {100, 100}, 1s);
    RunFrames();
    Finger(Kind::Move, 1, {120, 100}, 1.1s);
    RunFrames();
    // 20 pixels: beyond the drag threshold, so it orbits, but within the 28 of a touch tap.
    EXPECT_EQ(gestures.back().rotate, Vec2(20, 0));
    // Held for 0.3 seconds, longer than the 0.25 that already rules out a mouse click.
    Finger(Kind::Up, 1, {120, 100}, 1.3s);
    RunFrames(2);
    ASSERT_EQ(Taps().size(), 1u);
    EXPECT_EQ(Taps()[0].tapPoint, Vec2(120, 200));

    // Too far for a tap.
    gestures.clear();
    Finger(Kind::Down, 1, {100, 100}, 2s);
    RunFrames();
    Finger(Kind::Move, 1, {130, 100}, 2.1s);
    RunFrames();
    // Held for only 0.2 seconds, so the 30 pixels alone rule out the tap.
    Finger(Kind::Up, 1, {130, 100}, 2.2s);
    RunFrames(2);
    EXPECT_TRUE(Taps().empty());
}

TEST_F(TouchInputs, TwoFingersPinchAndPanAndNeverTap) {
    Finger(Kind::Down, 1, {100, 100}, 1s);
    RunFrames();
    Finger(Kind::Down, 2, {200, 100}, 1.05s);
    RunFrames();
    // The frame the second finger goes down only records.
    EXPECT_EQ(gestures.back().zoom, 0);
    EXPECT_EQ(gestures.back().pan, Vec2(0));
    RunFrames();
    // The fingers go from 100 to 120 pixels apart, which gives the 20 in the zoom, and their
    // midpoint rises from y 100 to 90, which gives the 10 in the pan, with up as positive.
    Finger(Kind::Move, 1, {90, 90}, 1.1s);
    Finger(Kind::Move, 2, {210, 90}, 1.1s);
    RunFrames();
    EXPECT_NEAR(gestures.back().zoom, 20 * tuning.pinchZoomScale * 1.4f, 1e-5f);
    EXPECT_NEAR(gestures.back().pan.y, 10 * tuning.touchPanScale * 0.875f, 1e-5f);

    // The second finger lifts; the first one's quick release is no tap.
    Finger(Kind::Up, 2, {210, 90}, 1.15s);
    RunFrames();
    // This finger was down for 0.2 seconds and moved about 14 pixels, which alone would be a touch
    // tap; the second finger is what rules it out.
    Finger(Kind::Up, 1, {90, 90}, 1.2s);
    RunFrames(2);
    EXPECT_TRUE(Taps().empty());
}

} // namespace
} // namespace soma

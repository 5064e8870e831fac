/*
 * Feeds pointer, window and audio input to a whole engine and checks what a game would read back.
 * Input is queued, directly or through SDL, and takes effect only when frames run. Sound follows
 * the hand-driven clock, so positions can be compared without waiting.
 */
#include "engine/audio/audio_source.h"
#include "tests/engine/engine_fixture.h"

#include <SDL.h>

namespace soma {
namespace {

using Kind = PointerInput::Kind;

struct Devices : EngineFixture {
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    // Two seconds of sine wave, since the sample count is twice the rate; the peak of 20000 stays
    // within the 32767 that 16 bits can hold.
    static AudioClip Tone() {
        AudioClip clip;
        for (int sample = 0; sample < 2 * clip.sampleRate; ++sample)
            clip.samples.push_back(static_cast<std::int16_t>(20000 * std::sin(sample * 0.1)));
        return clip;
    }

    Input& input = engine.input;
};

TEST_F(Devices, AClickOrTapInsideOneSlowFrameIsSeenWithItsTrueDuration) {
    // Press and release arrive before the same frame, so the release is held back one frame to let
    // the press be seen. The duration comes from the event times, 1.125 - 1 = 0.125 s, not from
    // the 2 s the clock moves.
    input.Queue(PointerInput{.kind = Kind::Down, .position = {10, 20}, .time = 1s});
    input.Queue(PointerInput{.kind = Kind::Up, .position = {10, 20}, .time = 1.125s});
    input.Queue(PointerInput{.kind = Kind::Move, .position = {90, 90}});
    RunFrames();
    EXPECT_TRUE(input.WasPressed(MouseButton::Left) && input.IsHeld(MouseButton::Left));
    clock.Advance(2s);
    RunFrames();
    EXPECT_TRUE(input.WasReleased(MouseButton::Left) && !input.IsHeld(MouseButton::Left));
    EXPECT_EQ(input.PressDuration(MouseButton::Left), 0.125s);
    // The height is counted from the bottom, 300 - 20 = 280, and the move queued behind the
    // release does not show yet.
    EXPECT_EQ(input.MousePosition(), Vec2(10, 280));

    input.Queue(PointerInput{.kind = Kind::Down, .pointerId = 1, .time = 4s});
    input.Queue(PointerInput{.kind = Kind::Up, .pointerId = 1, .time = 4.25s});
    RunFrames();
    EXPECT_EQ(input.Touches().at(0).phase, TouchPhase::Began);
    RunFrames();
    EXPECT_EQ(input.Touches().at(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.Touches().at(0).duration, 0.25s);
    // An ended touch stays listed for one frame and is gone in the next.
    RunFrames();
    EXPECT_TRUE(input.Touches().empty());
}

TEST_F(Devices, TheWindowsEventsBecomeAxesAndKeysAndReachTheUi) {
    struct TopBar : UiInput {
        void HandleInput(const InputEvent&) override { ++events; }
        bool IsOverUi(Vec2 position) const override { return position.y < 50; }
        bool IsTextFieldFocused() const override { return false; }
        int events = 0;
    } bar;
    // This sets the point the next motion is measured from, and comes before the UI is attached so
    // that the UI counts only the three later events.
    Push({.motion = {.type = SDL_MOUSEMOTION, .x = 100, .y = 60}});
    RunFrames();
    input.SetUi(&bar);
    EXPECT_FALSE(input.IsPointerOverUi());

    Push({.motion = {.type = SDL_MOUSEMOTION, .x = 130, .y = 40}});
    Push({.wheel = {.type = SDL_MOUSEWHEEL, .preciseY = -2}});
    Push({.key = {.type = SDL_KEYDOWN, .keysym = {.scancode = SDL_SCANCODE_W, .sym = U'ц'}}});
    RunFrames();
    // A tenth of the pixels moved, with up as positive: (130 - 100) / 10 = 3 and (60 - 40) / 10 =
    // 2. The UI is asked in window coordinates from the top, where 40 is inside its bar.
    EXPECT_EQ(input.MouseAxes(), Vec2(3, 2));
    EXPECT_EQ(input.WheelAxis(), -0.2f);
    // The key follows the scancode, its place on the keyboard, so a Cyrillic layout changes
    // nothing.
    EXPECT_TRUE(input.IsHeld(Key::W));
    EXPECT_TRUE(input.IsPointerOverUi());
    EXPECT_EQ(bar.events, 3);
    // The bar is local and dies before the engine, so it must be detached first.
    input.SetUi(nullptr);
}

TEST_F(Devices, ClipsDecodeFromEveryFormat) {
    for (const AudioFormat format : {AudioFormat::Wav, AudioFormat::Ogg, AudioFormat::Mp3}) {
        const AudioClip clip = DecodeAudio(EncodeAudio(Tone(), format));
        EXPECT_NEAR(clip.Length().count(), 2, 0.1);
        EXPECT_NEAR(std::ranges::max(clip.samples), 20000, 2500);
    }
}

TEST_F(Devices, PlaybackFollowsTheClockWithOrWithoutASoundDevice) {
    for (const char* driver : {"none", "dummy"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        auto& source = engine.scene.Create("source").AddComponent<AudioSource>();
        source.SetClip(std::make_shared<AudioClip>(Tone()));
        source.Play();
        clock.Advance(0.5s);
        source.Pause();
        clock.Advance(5s);
        EXPECT_NEAR(source.Position().count(), 0.5, 1e-6);
        source.Play();
        // From 1.5 s another second would reach 2.5 s, so playback ends by itself and the position
        // stops at the clip's length.
        source.Seek(1.5s);
        EXPECT_TRUE(source.IsPlaying());
        clock.Advance(1s);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.Position(), 2s);
        source.Stop();
        EXPECT_EQ(source.Position(), 0s);
    }
    // One message covers both passes, though each calls Play twice.
    EXPECT_THAT(infos, testing::ElementsAre(testing::HasSubstr("no sound")));
}

} // namespace
} // namespace soma

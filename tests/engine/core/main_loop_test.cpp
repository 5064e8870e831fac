/*
 * Steps a main loop by hand to check the order of work within a frame, waits for frames, time in a
 * stall, and quitting on a signal.
 */
#include "engine/core/waits.h"
#include "tests/support/frames.h"

#include <csignal>

namespace soma {
namespace {

struct Frames : testing::Test, TestLoop {};

TEST_F(Frames, RunTheirPhasesInOrderAndSurviveAFailingHandler) {
    std::string order;
    Connections connections;
    connections += loop.On(FramePhase::Update, [] { throw std::runtime_error("broken"); });
    // Connecting from the last phase to the first shows that the order comes from the phases, not
    // from the connections.
    for (int phase = static_cast<int>(FramePhase::Destruction); phase >= 0; --phase)
        connections += loop.On(static_cast<FramePhase>(phase), [&, phase] { order += std::to_string(phase); });
    loop.Post([&] { order += "p"; });
    NextFrame().WhenDone([&] { order += "n"; });
    EndOfFrame().WhenDone([&] { order += "e"; });

    RunFrames();
    EXPECT_EQ(order, "0pn123456e7");
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("broken")));
}

TEST_F(Frames, AWaitForTheNextFrameThatBeginsInAClickSkipsThisOne) {
    Task<> wait;
    Connection click = loop.On(FramePhase::Input, [&] { wait = NextFrame(); });
    RunFrames();
    // Without this the next frame's input phase would replace the wait with a new one.
    click.Disconnect();
    EXPECT_TRUE(wait.IsRunning());
    RunFrames();
    EXPECT_TRUE(wait.Succeeded());
}

TEST_F(Frames, ScaledTimeIsLimitedInAStall) {
    loop.SetTimeScale(0.5f);
    clock.Advance(3s);
    loop.RunFrame();
    EXPECT_FLOAT_EQ(loop.Time().unscaledDeltaTime, 3);
    // Half speed alone would give 1.5 seconds; the limit brings that down to a sixth, while the
    // unscaled time keeps all three.
    EXPECT_FLOAT_EQ(loop.Time().deltaTime, 1.0f / 6);
}

TEST_F(Frames, EndWithOneNoticeOnATerminationSignal) {
    MainLoop::QuitOnSignals();
    int notices = 0;
    const Connection notice = loop.quitting.Connect([&] { ++notices; });
    // Posted, so that the signal arrives while the loop is running.
    loop.Post([] { std::raise(SIGTERM); });
    EXPECT_EQ(loop.Run(), 0);
    loop.AnnounceQuit();
    EXPECT_EQ(notices, 1);
}

} // namespace
} // namespace soma

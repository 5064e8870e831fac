// The size of the window that leaves full screen, and the switch through the engine's own window.
#include "engine/render/window.h"
#include "tests/engine/engine_fixture.h"
#include "ui/window_controls.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

TEST(WindowedSize, IsMostOfTheDesktopAtLeastTheSmallestWindowAndNeverMoreThanTheDesktop) {
    struct Case {
        glm::ivec2 desktop;
        glm::ivec2 windowed;
    };
    const Case cases[] = {
        {{1920, 1080}, {1574, 886}},
        {{3840, 2160}, {3149, 1771}},
        // 758.5 and 1045.5: halves go to the even neighbour.
        {{925, 1275}, {758, 1046}},
        // 574 × 328 rise to the smallest window.
        {{700, 400}, {640, 360}},
        // A desktop smaller than the smallest window is filled.
        {{600, 300}, {600, 300}},
        {{0, -5}, {1, 1}},
    };
    for (const auto& [desktop, windowed] : cases)
        EXPECT_EQ(WindowControls::WindowedSize(desktop), windowed) << desktop.x << " × " << desktop.y;
}

struct WindowSwitch : testing::Test, OffScreenEngine, FrameDriver {
    WindowSwitch() : FrameDriver(engine.loop, clock) {}
};

TEST_F(WindowSwitch, GoesFullScreenAndComesBackSizedToTheDesktop) {
    Window& window = engine.window;
    WindowControls controls(engine.loop, window);
    const glm::ivec2 desktop = window.DesktopSize();
    ASSERT_GT(desktop.x, 0);
    ASSERT_GT(desktop.y, 0);

    controls.ToggleFullscreen();
    RunFrames(2);
    EXPECT_TRUE(window.IsFullScreen());
    controls.ToggleFullscreen();
    RunFrames(2);
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_EQ(window.PixelSize(), WindowControls::WindowedSize(desktop)) << "not the size it had before";
}

} // namespace
} // namespace soma

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // A test behaves the same on a developer's desktop as on a machine without a display or a sound device.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

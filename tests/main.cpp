#include <gmock/gmock.h>

#include <cstdlib>

// Unloading the graphics driver would make what its globals point to look leaked.
extern "C" int dlclose(void*) {
    return 0;
}

// Fontconfig links its patterns by offsets, which the leak check cannot follow.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so";
}

int main(int argc, char** argv) {
    // A test behaves the same on a developer's desktop as on a machine without a display or a sound device.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Passes the window buttons on to the main loop and the window, and works out the windowed size
 * from the desktop's.
 */
#include "ui/window_controls.h"

#include "engine/render/window.h"

#include <algorithm>

namespace soma {

void WindowControls::QuitApplication() {
    loop.Quit(0);
}

void WindowControls::MinimizeWindow() {
    window.Minimize();
}

namespace {

constexpr int kWindowedPercent = 82;
constexpr glm::ivec2 kSmallestWindow{640, 360};

// length × 82 / 100, rounded half to even, in integers so that no halfway case is lost to binary fractions.
int ShareOf(int length) {
    const long long scaled = static_cast<long long>(length) * kWindowedPercent;
    long long share = scaled / 100;
    const long long rest = scaled % 100;
    // A length of 25 gives 2050, so 20 rest 50, and stays at the even 20; 75 gives 61 rest 50 and
    // goes up to 62.
    if (rest > 50 || (rest == 50 && share % 2 != 0))
        ++share;
    return static_cast<int>(share);
}

int WindowedLength(int desktop, int smallest) {
    // The desktop limit comes last and wins: a width of 700 gives 574, raised to 640, but 600
    // stays 600.
    return std::min(desktop, std::max(ShareOf(desktop), smallest));
}

} // namespace

glm::ivec2 WindowControls::WindowedSize(glm::ivec2 desktop) {
    desktop = glm::max(desktop, glm::ivec2(1));
    return {WindowedLength(desktop.x, kSmallestWindow.x), WindowedLength(desktop.y, kSmallestWindow.y)};
}

void WindowControls::ToggleFullscreen() {
    if (!window.IsFullScreen())
        return window.SetFullScreen(true);
    window.SetWindowed(WindowedSize(window.DesktopSize()));
}

} // namespace soma

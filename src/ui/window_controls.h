// What the window buttons of the main screens do: quit, minimise our own window, and switch between full screen and
// a window sized to the desktop.
#pragma once

#include <glm/vec2.hpp>

namespace soma {

class MainLoop;
class Window;

class WindowControls {
public:
    WindowControls(MainLoop& loop, Window& window) : loop(loop), window(window) {}

    void QuitApplication();
    void MinimizeWindow();
    // Full screen at the desktop's resolution from a window; from full screen, a window of WindowedSize.
    void ToggleFullscreen();

    // A window of 82 % of the desktop, rounded half to even, at least 640 × 360 and never larger than the desktop. A
    // desktop that reports no size counts as 1 × 1.
    static glm::ivec2 WindowedSize(glm::ivec2 desktop);

private:
    MainLoop& loop;
    Window& window;
};

} // namespace soma

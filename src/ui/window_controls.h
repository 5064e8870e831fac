// What the window buttons of the main screens do: quit, minimise our own window, and switch full screen, where the
// desktop gives back the window's former size.
#pragma once

namespace soma {

class MainLoop;
class Window;

class WindowControls {
public:
    WindowControls(MainLoop& loop, Window& window) : loop(loop), window(window) {}

    void QuitApplication();
    void MinimizeWindow();
    void ToggleFullscreen();

private:
    MainLoop& loop;
    Window& window;
};

} // namespace soma

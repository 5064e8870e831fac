#include "ui/window_controls.h"

#include "engine/render/window.h"

namespace soma {

void WindowControls::QuitApplication() {
    loop.Quit(0);
}

void WindowControls::MinimizeWindow() {
    window.Minimize();
}

void WindowControls::ToggleFullscreen() {
    window.SetFullScreen(!window.IsFullScreen());
}

} // namespace soma

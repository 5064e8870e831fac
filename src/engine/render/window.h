#pragma once

#include "engine/core/main_loop.h"
#include "engine/input/input.h"

#include <string>

struct SDL_Cursor;
struct SDL_Window;
struct SDL_WindowEvent;

namespace soma {

struct WindowOptions {
    std::string title;
    // In pixels of a display that is not scaled.
    glm::ivec2 size{1280, 800};
    glm::ivec2 minimumSize{360, 640};
    // Needs no display and shows nothing, but draws the same: for tests, benchmarks and pictures.
    bool offScreen = false;
    // In place of the display's own.
    std::optional<float> scale;
};

// The program's window with its OpenGL context. It feeds the input, tells the loop about focus and minimising, and
// closing it quits.
class Window final : public WindowServices {
public:
    // Throws, with a message for the user, when there is no display or no OpenGL 3.3.
    Window(MainLoop& loop, Input& input, const WindowOptions& options);

    glm::ivec2 PixelSize() const override;
    float DisplayScale() const override { return desktopScale * PixelsPerPoint(); }
    void SetCursor(CursorShape shape) override;
    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& text) override;
    void SetTextInputArea(std::optional<Rect> caret) override;

    // In pixels of a display that is not scaled.
    void Resize(glm::ivec2 size);
    bool IsFullScreen() const;
    // Full screen covers the desktop at its own resolution.
    void SetFullScreen(bool fullScreen);
    // Leaves full screen for a window of this size, in pixels of the display.
    void SetWindowed(glm::ivec2 size);
    // The resolution of the display that the window is on, in its pixels; zero where the display does not say.
    glm::ivec2 DesktopSize() const;
    void Minimize();

    // Shows what has been drawn.
    void Present();

    // The desktop has lost the picture and wants it again.
    Signal<> exposed;

private:
    // Some desktops scale by handing us more pixels than the window has points; on the others we scale ourselves.
    float PixelsPerPoint() const;
    void PollEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event);

    MainLoop& loop;
    Input& input;
    float desktopScale = 1;
    Connection video;
    std::shared_ptr<SDL_Window> window;
    std::shared_ptr<void> context;
    std::map<CursorShape, std::shared_ptr<SDL_Cursor>> cursors;
    Connection polling;
};

} // namespace soma

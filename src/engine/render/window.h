#pragma once

#include "engine/core/color.h"
#include "engine/core/main_loop.h"

#include <string>

struct SDL_Window;
union SDL_Event;

namespace soma {

struct WindowOptions {
    std::string title;
    glm::ivec2 size{1280, 800};
    glm::ivec2 minimumSize{360, 640};
    Color background = kWhite;
};

// The program's window with its OpenGL context. It tells the loop about focus and minimising, and closing it quits.
class Window {
public:
    // Throws, with a message for the user, when there is no display or no OpenGL 3.3.
    Window(MainLoop& loop, const WindowOptions& options);

    glm::ivec2 PixelSize() const;

private:
    void PollEvents();
    void HandleEvent(const SDL_Event& event);
    void Draw();

    MainLoop& loop;
    Color background;
    Connection video;
    std::shared_ptr<SDL_Window> window;
    std::shared_ptr<void> context;
    bool needsDrawing = true;
    Connections connections;
};

} // namespace soma

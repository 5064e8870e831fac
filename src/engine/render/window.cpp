#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace soma {

namespace {

[[noreturn]] void Fail(std::string_view problem) {
    throw std::runtime_error(fmt::format("{} ({})", problem, SDL_GetError()));
}

} // namespace

Window::Window(MainLoop& loop, const WindowOptions& options) : loop(loop), background(options.background) {
    // The loop has its own handlers for the signals, and a reference work is no reason to keep the screen awake.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        Fail("There is no display to open a window on");
    video = Connection(SDL_Quit);

    constexpr std::string_view kNoOpenGl = "Soma needs OpenGL 3.3, which this display does not offer";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                                  options.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
                 SDL_DestroyWindow);
    if (!window)
        Fail(kNoOpenGl);
    SDL_SetWindowMinimumSize(window.get(), options.minimumSize.x, options.minimumSize.y);
    context.reset(SDL_GL_CreateContext(window.get()), SDL_GL_DeleteContext);
    if (!context)
        Fail(kNoOpenGl);

    connections += loop.On(FramePhase::Input, [this] { PollEvents(); });
    connections += loop.On(FramePhase::Draw, [this] { Draw(); });
}

glm::ivec2 Window::PixelSize() const {
    glm::ivec2 size{};
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    return size;
}

void Window::PollEvents() {
    for (SDL_Event event; SDL_PollEvent(&event);)
        HandleEvent(event);
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return loop.Quit();
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return loop.SetFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    case SDL_WINDOWEVENT_MINIMIZED:
        return loop.SetPaused(true);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return loop.SetPaused(false);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        needsDrawing = true;
        break;
    }
}

void Window::Draw() {
    if (!std::exchange(needsDrawing, false))
        return;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window.get());
}

} // namespace soma

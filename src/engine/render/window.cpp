/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns what SDL reports into calls on the
 * loop and the input. The constructor works in a fixed order: hints, video, context attributes,
 * window, context, and last the polling in the loop's input phase. From then on each such phase
 * empties SDL's queue, queues what translates into input, and lets other window events quit, pause
 * or refocus the loop. Sizes come in unscaled pixels, SDL's window points and the drawable's
 * pixels; desktopScale and PixelsPerPoint convert between them.
 */
#include "engine/render/window.h"

#include "engine/core/memory.h"
#include "engine/render/window_events.h"
#include "engine/text/numbers.h"

namespace soma {

namespace {

// SDL keeps only its latest error, so this has to come straight after the call that failed.
[[noreturn]] void Fail(std::string_view problem) {
    throw std::runtime_error(fmt::format("{} ({})", problem, SDL_GetError()));
}

// X11 leaves scaling to the program. A desktop says what it wants in these variables, or else the density tells.
float DesktopScale() {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11")
        return 1;
    // The first variable that parses wins; one that does not is passed over. A value of 0.5 is
    // raised to 1, and 1.5 stays as it is.
    for (const char* variable : {"GDK_SCALE", "QT_SCALE_FACTOR"})
        if (const char* value = std::getenv(variable); value && text::ParseDouble(value))
            return std::clamp(static_cast<float>(*text::ParseDouble(value)), 1.0f, 4.0f);
    // Stays 0, and so gives 1, where SDL cannot tell. It is the horizontal density of the first
    // display: 192 gives 2, 96 gives 1.
    float density = 0;
    SDL_GetDisplayDPI(0, nullptr, &density, nullptr);
    return density >= 190 ? 2 : 1;
}

} // namespace

Window::Window(MainLoop& loop, Input& input, const WindowOptions& options) : loop(loop), input(input) {
    // Before the driver takes its first memory.
    memory::ConfigureAllocator();
    // The loop has its own handlers for the signals, and a reference work is no reason to keep the screen awake.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A touch would otherwise arrive a second time as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (options.offScreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        Fail("There is no display to open a window on");
    // Declared before the window, context and cursors, so it is destroyed after them, also when a
    // throw further down unwinds the constructor.
    video = Connection(SDL_Quit);
    desktopScale = options.scale.value_or(DesktopScale());

    constexpr std::string_view kNoOpenGl = "Soma needs OpenGL 3.3, which this display does not offer";
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    // Scenes are drawn into pictures of their own, each with its depth, and only copied and overlaid into the window:
    // a depth of the window's own would be two bytes a pixel that nothing reads.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const glm::ivec2 size = Vec2(options.size) * desktopScale;
    // The minimum never exceeds the size asked for: 300 by 500 with a minimum of 360 by 640 gives
    // a minimum of 300 by 500.
    const glm::ivec2 minimum = Vec2(glm::min(options.minimumSize, options.size)) * desktopScale;
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
                 SDL_DestroyWindow);
    if (!window)
        Fail(kNoOpenGl);
    SDL_SetWindowMinimumSize(window.get(), minimum.x, minimum.y);
    context.reset(SDL_GL_CreateContext(window.get()), SDL_GL_DeleteContext);
    if (!context)
        Fail(kNoOpenGl);

    SetTextInputArea(std::nullopt);
    polling = loop.On(FramePhase::Input, [this] { PollEvents(); });
}

glm::ivec2 Window::PixelSize() const {
    glm::ivec2 size{};
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    return size;
}

void Window::SetCursor(CursorShape shape) {
    // Indexed by the value of the CursorShape, so the two orders have to match.
    constexpr SDL_SystemCursor kCursors[] = {SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_HAND,
                                             SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_SIZENS,
                                             SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZEALL};
    std::shared_ptr<SDL_Cursor>& cursor = cursors[shape];
    // Each shape's cursor is made when first asked for and then kept. One that could not be made
    // stays null and is tried again next time.
    if (!cursor)
        cursor.reset(SDL_CreateSystemCursor(kCursors[static_cast<int>(shape)]), SDL_FreeCursor);
    SDL_SetCursor(cursor.get());
}

std::string Window::ClipboardText() const {
    // SDL hands over memory that must go back through SDL_free, which the pointer sees to.
    const std::shared_ptr<char> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
}

void Window::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

void Window::SetTextInputArea(std::optional<Rect> caret) {
    if (!caret)
        return SDL_StopTextInput();
    // The caret comes in pixels and SDL wants points: at 2 pixels a point, a caret at 200, 100
    // goes to 100, 50.
    const glm::ivec4 points = Vec4(caret->Min(), caret->Size()) / PixelsPerPoint();
    const SDL_Rect area{points.x, points.y, points.z, points.w};
    SDL_StartTextInput();
    SDL_SetTextInputRect(&area);
}

void Window::Resize(glm::ivec2 size) {
    size = Vec2(size) * desktopScale;
    SDL_SetWindowSize(window.get(), size.x, size.y);
}

bool Window::IsFullScreen() const {
    // The desktop kind of full screen contains this bit too, so the test holds for both kinds.
    return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(window.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetWindowed(glm::ivec2 size) {
    SDL_SetWindowFullscreen(window.get(), 0);
    // Taken as it is, without desktopScale, unlike in Resize.
    SDL_SetWindowSize(window.get(), size.x, size.y);
}

glm::ivec2 Window::DesktopSize() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return {0, 0};
    return {mode.w, mode.h};
}

void Window::Minimize() {
    SDL_MinimizeWindow(window.get());
}

void Window::Present() {
    SDL_GL_SwapWindow(window.get());
}

float Window::PixelsPerPoint() const {
    int width = 0;
    SDL_GetWindowSize(window.get(), &width, nullptr);
    // A drawable 2560 wide in a window 1280 wide gives 2. A width of 0 gives 1 rather than a
    // division by zero.
    return width > 0 ? static_cast<float>(PixelSize().x) / static_cast<float>(width) : 1;
}

void Window::PollEvents() {
    for (SDL_Event event; SDL_PollEvent(&event);) {
        // The event's age in SDL's ticks, taken from the loop's clock, gives when it happened
        // rather than when it was read. The difference is unsigned, so it also holds when the
        // 32-bit ticks wrap round.
        const Seconds time = loop.GetClock().Now() - std::chrono::milliseconds(SDL_GetTicks() - event.common.timestamp);
        // Translation goes first because the pointer leaving is a window event too, but belongs to
        // the input.
        if (auto translated = TranslateEvent(event, time, PixelSize(), PixelsPerPoint()))
            input.Queue(std::move(*translated));
        else if (event.type == SDL_WINDOWEVENT)
            HandleWindowEvent(event.window);
    }
    input.BeginFrame(PixelSize().y);
}

void Window::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return loop.Quit();
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return loop.SetFocused(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    case SDL_WINDOWEVENT_MINIMIZED:
        return loop.SetPaused(true);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return loop.SetPaused(false);
    case SDL_WINDOWEVENT_EXPOSED:
        return exposed.Raise();
    }
}

} // namespace soma

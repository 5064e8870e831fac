/*
 * Translates one SDL event into the engine's own input event, or into nothing when it is not input
 * the engine takes. Mouse, wheel and finger positions all come out in pixels of the drawable,
 * though SDL gives the first two in window points and fingers as fractions of the window. Keys are
 * looked up by name, then by letter, then by place. It keeps no state of its own, but asks SDL for
 * the modifiers held.
 */
#include "engine/render/window_events.h"

namespace soma {

namespace {

using Kind = PointerInput::Kind;

// clang-format off
constexpr std::pair<SDL_Keycode, Key> kNamedKeys[] = {
    {SDLK_LEFT, Key::Left}, {SDLK_RIGHT, Key::Right}, {SDLK_UP, Key::Up}, {SDLK_DOWN, Key::Down},
    {SDLK_HOME, Key::Home}, {SDLK_END, Key::End}, {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_ESCAPE, Key::Escape}, {SDLK_TAB, Key::Tab},
    {SDLK_SPACE, Key::Space}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_DELETE, Key::Delete}, {SDLK_INSERT, Key::Insert},
    {SDLK_PLUS, Key::Plus}, {SDLK_KP_PLUS, Key::Plus}, {SDLK_MINUS, Key::Minus}, {SDLK_KP_MINUS, Key::Minus},
    {SDLK_F11, Key::F11}, {SDLK_LSHIFT, Key::Shift}, {SDLK_RSHIFT, Key::Shift}, {SDLK_LCTRL, Key::Control},
    {SDLK_RCTRL, Key::Control}, {SDLK_LALT, Key::Alt}, {SDLK_RALT, Key::Alt},
};
// clang-format on

Key KeyOf(const SDL_Keysym& symbol) {
    // Needs Key::A to Key::Z to follow one another without gaps: SDLK_c is 2 past SDLK_a and gives
    // the key 2 past Key::A.
    const auto letter = [](int index) { return static_cast<Key>(static_cast<int>(Key::A) + index); };
    for (const auto& [code, key] : kNamedKeys)
        if (symbol.sym == code)
            return key;
    if (symbol.sym >= SDLK_a && symbol.sym <= SDLK_z)
        return letter(symbol.sym - SDLK_a);
    // On a layout without Latin letters, such as the Russian one, a key goes by its place.
    if (symbol.sym > 0x7F && symbol.scancode >= SDL_SCANCODE_A && symbol.scancode <= SDL_SCANCODE_Z)
        return letter(symbol.scancode - SDL_SCANCODE_A);
    // Reached by keys not listed, such as F1, and by ASCII signs such as a comma, even one at the
    // place of a letter.
    return Key::Unknown;
}

Modifiers ModifiersOf(int held) {
    return {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_ALT) != 0};
}

} // namespace

std::optional<InputEvent> TranslateEvent(const SDL_Event& event, Seconds time, Vec2 pixelSize, float pixelsPerPoint) {
    // The modifiers as SDL has them at translation; key events carry their own and use those
    // instead.
    const Modifiers modifiers = ModifiersOf(SDL_GetModState());
    const auto mouse = [&](Kind kind, int x, int y, MouseButton button = MouseButton::Left) {
        return PointerInput{kind, kMousePointerId, Vec2(x, y) * pixelsPerPoint, button, modifiers, time};
    };
    const auto finger = [&](Kind kind) {
        // The low 24 bits plus 1 keep the number positive and within an int: finger 0 becomes 1.
        const int id = 1 + static_cast<int>(event.tfinger.fingerId & 0xFFFFFF);
        return PointerInput{kind, id, Vec2(event.tfinger.x, event.tfinger.y) * pixelSize, {}, modifiers, time};
    };

    switch (event.type) {
    case SDL_MOUSEMOTION:
        return mouse(Kind::Move, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
        // SDL counts left, middle and right from 1, hence the 1 taken off below. Further buttons
        // would reach past the table and are dropped.
        if (event.button.button < SDL_BUTTON_LEFT || event.button.button > SDL_BUTTON_RIGHT)
            return std::nullopt;
        return mouse(event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up, event.button.x, event.button.y,
                     kButtons[event.button.button - 1]);
    }
    case SDL_MOUSEWHEEL:
        // Only the position is scaled to pixels; the amounts turned pass as SDL gives them,
        // fractions included.
        return WheelInput{Vec2(event.wheel.mouseX, event.wheel.mouseY) * pixelsPerPoint,
                          {event.wheel.preciseX, event.wheel.preciseY},
                          modifiers};
    case SDL_FINGERDOWN:
        return finger(Kind::Down);
    case SDL_FINGERMOTION:
        return finger(Kind::Move);
    case SDL_FINGERUP:
        return finger(Kind::Up);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return KeyInput{KeyOf(event.key.keysym), event.type == SDL_KEYDOWN, event.key.repeat != 0,
                        ModifiersOf(event.key.keysym.mod)};
    case SDL_TEXTINPUT:
        return TextInput{event.text.text};
    case SDL_TEXTEDITING:
        return CompositionInput{event.edit.text, event.edit.start};
    case SDL_WINDOWEVENT:
        // Gives a place outside the window, so that nothing in it lies under the pointer. Other
        // window events fall through to the empty result, and PollEvents handles them.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            return mouse(Kind::Leave, -1, -1);
    }
    return std::nullopt;
}

} // namespace soma

// What passes between the window and the user interface.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/geometry.h"

#include <string>
#include <variant>

namespace soma {

enum class MouseButton { Left, Right, Middle };

// clang-format off
enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    Enter, Escape, Tab, Space, Backspace, Delete, Insert, Plus, Minus, F11,
    Shift, Control, Alt,
};
// clang-format on

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

inline constexpr int kMousePointerId = 0;

// Positions in these events are physical pixels from the top left corner of the window.
struct PointerInput {
    enum class Kind { Down, Move, Up, Cancel, Leave };

    Kind kind = Kind::Move;
    int pointerId = kMousePointerId; // Touches count from 1.
    Vec2 position{};
    MouseButton button = MouseButton::Left;
    Modifiers modifiers;
    Seconds time{}; // On the engine's clock: when it happened, which may be well before the frame that handles it.
};

struct WheelInput {
    Vec2 position{};
    Vec2 notches{}; // Positive to the right and away from the user.
    Modifiers modifiers;
};

struct KeyInput {
    Key key = Key::Unknown;
    bool down = true;
    bool repeat = false;
    Modifiers modifiers;
};

// Typed text, or text that the input method has committed.
struct TextInput {
    std::string text;
};

// What the input method shows before it commits; empty when that ends.
struct CompositionInput {
    std::string text;
    int caret = 0; // In characters.
};

using InputEvent = std::variant<PointerInput, WheelInput, KeyInput, TextInput, CompositionInput>;

// The user interface, as input sees it.
class UiInput {
public:
    virtual ~UiInput() = default;

    // Gets every event, in order, during the input phase.
    virtual void HandleInput(const InputEvent& event) = 0;

    // Whether a pickable element lies at this window position.
    virtual bool IsOverUi(Vec2 position) const = 0;
    virtual bool IsTextFieldFocused() const = 0;
};

enum class CursorShape { Arrow, Hand, Text, ResizeVertical, ResizeHorizontal, Move };

// The window, as the user interface sees it.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    virtual glm::ivec2 PixelSize() const = 0;
    // Physical pixels to one pixel of a style sheet.
    virtual float DisplayScale() const = 0;

    virtual void SetCursor(CursorShape shape) = 0;
    virtual std::string ClipboardText() const = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Turns text input on, with the input method's window beside this caret, or off.
    virtual void SetTextInputArea(std::optional<Rect> caret) = 0;
};

} // namespace soma

// The events that elements receive. An event travels from the document's root down to its target (trickle-down) and
// back up (bubbling); a handler may stop it, or prevent the element's own default action (a text field's typing, a
// scroll view's scrolling). Positions are style pixels from the window's top left corner.
#pragma once

#include "engine/core/geometry.h"
#include "engine/input/input_event.h"

#include <string>

namespace soma::ui {

class Element;

enum class Phase : std::uint8_t { TrickleDown, Bubble };

class Event {
public:
    virtual ~Event() = default;

    Element* Target() const { return target; }
    // The element whose handler runs.
    Element* CurrentTarget() const { return currentTarget; }
    Phase CurrentPhase() const { return phase; }

    // The handlers of other elements are not called; those of the current element still are.
    void StopPropagation() { stopped = true; }
    void StopImmediatePropagation() { stopped = stoppedNow = true; }
    // The element's default action does not happen.
    void PreventDefault() { defaultPrevented = true; }
    bool IsPropagationStopped() const { return stopped; }
    bool IsImmediatePropagationStopped() const { return stoppedNow; }
    bool IsDefaultPrevented() const { return defaultPrevented; }

    // Events that only concern their target, such as entering or a change of geometry, do not bubble.
    virtual bool Bubbles() const { return true; }
    // Input events skip the handlers of disabled elements.
    virtual bool IsInput() const { return false; }

private:
    friend class EventDispatch;

    Element* target = nullptr;
    Element* currentTarget = nullptr;
    Phase phase = Phase::TrickleDown;
    bool stopped = false;
    bool stoppedNow = false;
    bool defaultPrevented = false;
};

struct PointerEvent : Event {
    int pointerId = kMousePointerId;
    Vec2 position{};
    MouseButton button = MouseButton::Left;
    Modifiers modifiers;
    Seconds time{};

    bool IsInput() const override { return true; }
};

struct PointerDownEvent : PointerEvent {};
struct PointerMoveEvent : PointerEvent {};
struct PointerUpEvent : PointerEvent {};
// The pointer's gesture ended without an up: the window lost it, or a scroll view took it over.
struct PointerCancelEvent : PointerEvent {};
// A press and release of the left button or a touch on the same element; also Enter and Space on a focused button.
struct ClickEvent : PointerEvent {};

struct PointerEnterEvent : PointerEvent {
    bool Bubbles() const override { return false; }
};
struct PointerLeaveEvent : PointerEvent {
    bool Bubbles() const override { return false; }
};

struct WheelEvent : Event {
    Vec2 position{};
    Vec2 notches{}; // Positive to the right and away from the user.
    Modifiers modifiers;

    bool IsInput() const override { return true; }
};

// To the focused element, or to the root of the topmost document when none has focus.
struct KeyEvent : Event {
    Key key = Key::Unknown;
    bool repeat = false;
    Modifiers modifiers;

    bool IsInput() const override { return true; }
};

struct KeyDownEvent : KeyEvent {};
struct KeyUpEvent : KeyEvent {};

// Typed or committed text, to the focused element.
struct TextInputEvent : Event {
    std::string text;

    bool IsInput() const override { return true; }
};

// The element gained or lost the focus; `related` lost or gains it.
struct FocusEvent : Event {
    Element* related = nullptr;
    bool Bubbles() const override { return false; }
};
struct BlurEvent : Event {
    Element* related = nullptr;
    bool Bubbles() const override { return false; }
};

// A control's value changed through the user or SetValue; SetValueWithoutNotify raises none.
template <class T>
struct ChangeEvent : Event {
    T previousValue{};
    T newValue{};
};

// Enter in a one-line text field.
struct SubmitEvent : Event {};

// The element's box moved or changed size in a layout. Rectangles are in the window, in style pixels.
struct GeometryChangedEvent : Event {
    Rect oldRect{};
    Rect newRect{};
    bool Bubbles() const override { return false; }
};

// A click on a link of a label's rich text.
struct LinkClickedEvent : Event {
    std::string link;
};

} // namespace soma::ui

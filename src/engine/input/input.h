#pragma once

#include "engine/input/input_event.h"

#include <deque>
#include <set>
#include <vector>

namespace soma {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
    Vec2 delta{};
    Seconds began{};
    // From when it began to its latest event, whatever the frames took.
    Seconds duration{};
};

// The state of mouse, keys and touches in the current frame. Positions are pixels from the bottom left of the window.
// A release that follows its press within one frame is held back for the next, so both are always seen.
class Input {
public:
    // The window's events come this way, and so do those of tests.
    void Queue(InputEvent event) { queue.push_back(std::move(event)); }
    // Takes the queued events, and passes them on to the user interface. The window calls it.
    void BeginFrame(int windowHeight);
    void SetUi(UiInput* value) { ui = value; }

    Vec2 MousePosition() const { return ToScreen(mouse); }
    // This frame's movement: 0.1 for a pixel, and 0.1 for a notch of the wheel.
    Vec2 MouseAxes() const { return axes; }
    float WheelAxis() const { return wheel; }

    bool IsHeld(MouseButton button) const { return State(button).held; }
    bool WasPressed(MouseButton button) const { return State(button).pressed; }
    bool WasReleased(MouseButton button) const { return State(button).released; }
    // How long the latest finished press lasted, whatever the frames took.
    Seconds PressDuration(MouseButton button) const { return State(button).duration; }

    bool IsHeld(Key key) const { return heldKeys.contains(key); }
    bool WasPressed(Key key) const { return pressedKeys.contains(key); }
    const std::vector<Touch>& Touches() const { return touches; }

    bool IsOverUi(Vec2 position) const { return ui && ui->IsOverUi(ToScreen(position)); }
    bool IsPointerOverUi() const { return IsOverUi(MousePosition()); }
    bool IsTextFieldFocused() const { return ui && ui->IsTextFieldFocused(); }

private:
    struct ButtonState {
        bool held = false;
        bool pressed = false;
        bool released = false;
        Seconds pressedAt{};
        Seconds duration{};
    };

    const ButtonState& State(MouseButton button) const { return buttons[static_cast<std::size_t>(button)]; }
    // Also converts the other way.
    Vec2 ToScreen(Vec2 position) const { return {position.x, height - position.y}; }

    // Each gives false for an event that must wait for the next frame.
    bool Apply(const InputEvent& event);
    bool ApplyMouse(const PointerInput& event);
    bool ApplyTouch(const PointerInput& event);
    bool ApplyKey(const KeyInput& event);

    std::deque<InputEvent> queue;
    UiInput* ui = nullptr;
    float height = 0;
    Vec2 mouse{};
    Vec2 axes{};
    float wheel = 0;
    std::array<ButtonState, 3> buttons;
    std::set<Key> heldKeys;
    std::set<Key> pressedKeys;
    std::vector<Touch> touches;
};

} // namespace soma

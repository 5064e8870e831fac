/*
 * Turns the queued window events into the state of mouse, keys and touches for one frame.
 * BeginFrame first clears what lasts a single frame, then applies events from the front of the
 * queue until one has to wait. That event and those behind it stay queued, so order holds across
 * devices. An applied event then goes to the user interface, if one is set.
 */
#include "engine/input/input.h"

#include "engine/core/console.h"

namespace soma {

namespace {

constexpr float kAxisPerStep = 0.1f;

using Kind = PointerInput::Kind;

} // namespace

void Input::BeginFrame(int windowHeight) {
    height = static_cast<float>(windowHeight);
    axes = {};
    wheel = 0;
    pressedKeys.clear();
    for (ButtonState& button : buttons)
        button.pressed = button.released = false;
    // A finished touch has been visible for one frame and goes now. The comparison relies on Ended
    // and Cancelled being the last phases.
    std::erase_if(touches, [](const Touch& touch) { return touch.phase >= TouchPhase::Ended; });
    for (Touch& touch : touches) {
        touch.phase = TouchPhase::Stationary;
        touch.delta = {};
    }

    while (!queue.empty() && Apply(queue.front())) {
        const InputEvent event = std::move(queue.front());
        queue.pop_front();
        if (ui)
            CallAndLogFailure([&] { ui->HandleInput(event); });
    }
}

bool Input::Apply(const InputEvent& event) {
    if (const auto* pointer = std::get_if<PointerInput>(&event))
        return pointer->pointerId == kMousePointerId ? ApplyMouse(*pointer) : ApplyTouch(*pointer);
    if (const auto* key = std::get_if<KeyInput>(&event))
        return ApplyKey(*key);
    if (const auto* turn = std::get_if<WheelInput>(&event))
        wheel += turn->notches.y * kAxisPerStep;
    return true;
}

bool Input::ApplyMouse(const PointerInput& event) {
    ButtonState& button = buttons[static_cast<std::size_t>(event.button)];
    // The frame of a press or a release ends with it, so that the mouse's position is where it happened.
    if (std::ranges::any_of(buttons, [](const ButtonState& state) { return state.pressed || state.released; }))
        return false;
    if (event.kind == Kind::Leave)
        return true;

    // Both ends are flipped, so the height cancels out and up is positive: from (100, 200) to
    // (110, 190) adds 1.0 to both axes.
    axes += (ToScreen(event.position) - ToScreen(mouse)) * kAxisPerStep;
    mouse = event.position;
    if (event.kind == Kind::Down) {
        button = {.held = true, .pressed = true, .pressedAt = event.time};
        // The way to the place of the press is no part of a drag.
        axes = {};
    } else if (event.kind != Kind::Move && button.held) {
        // A cancelled press ends without counting as released, though its duration is kept.
        button = {.released = event.kind == Kind::Up, .duration = event.time - button.pressedAt};
    }
    return true;
}

bool Input::ApplyTouch(const PointerInput& event) {
    const Vec2 position = ToScreen(event.position);
    const auto touch = std::ranges::find(touches, event.pointerId, &Touch::id);
    if (touch == touches.end()) {
        if (event.kind == Kind::Down)
            touches.push_back({.id = event.pointerId, .position = position, .began = event.time});
        return true;
    }
    // A new touch keeps Began for a whole frame, and an ended one must be erased before its id can
    // serve again.
    if (touch->phase == TouchPhase::Began || touch->phase >= TouchPhase::Ended)
        return false;
    touch->delta += position - std::exchange(touch->position, position);
    touch->duration = event.time - touch->began;
    touch->phase = event.kind == Kind::Move ? TouchPhase::Moved
                   : event.kind == Kind::Up ? TouchPhase::Ended
                                            : TouchPhase::Cancelled;
    return true;
}

bool Input::ApplyKey(const KeyInput& event) {
    if (!event.down && pressedKeys.contains(event.key))
        return false;
    // A repeated press is already in heldKeys, so insert reports false and it does not count as
    // pressed again.
    if (!event.down)
        heldKeys.erase(event.key);
    else if (heldKeys.insert(event.key).second)
        pressedKeys.insert(event.key);
    return true;
}

} // namespace soma

/*
 * Rebuilds one InputFrame per update from the mouse, then the keys, then the touches, and raises
 * it to the listeners. The order matters: keys add to what the mouse wrote, while touches
 * overwrite the fields they set. Whether a press becomes a tap or an orbit depends on state kept
 * between updates, such as where it began, whether it began over the interface and how far it has
 * moved.
 */
#include "viewer/input/viewer_input.h"

namespace soma {

namespace {

constexpr float kTouchTapDistance = 28; // Pixels, when tuned for touch.
constexpr float kTouchTapDurationFactor = 1.75f;

} // namespace

void ViewerInput::OnUpdate() {
    // The handlers below dereference tuning without checking it.
    if (!tuning)
        return;
    // Starting from zeros keeps a tap or a movement from being raised again in the next frame.
    frame = {};
    HandleMouse();
    HandleKeys();
    HandleTouch();
    gesture.Raise(frame);
}

void ViewerInput::HandleMouse() {
    const Vec2 mouse = input.MousePosition();
    if (input.WasPressed(MouseButton::Left)) {
        // Decided once, at the press: a drag begun on the model keeps orbiting across the
        // interface, and one begun on the interface never orbits.
        pressOverUi = input.IsOverUi(mouse);
        if (!pressOverUi) {
            pressPosition = mouse;
            dragging = false;
        }
    } else if (input.WasReleased(MouseButton::Left)) {
        const Seconds limit{tuning->tapMaxDuration};
        if (!pressOverUi && !dragging && input.PressDuration(MouseButton::Left) <= limit) {
            frame.tapped = true;
            frame.tapPoint = mouse;
        }
        pressOverUi = false;
    }

    if (input.IsHeld(MouseButton::Left) && !pressOverUi) {
        // Stays set until the next press, so dragging out and back to the start is still no tap.
        if (glm::distance(pressPosition, mouse) > tuning->dragThreshold)
            dragging = true;
        // The orbit starts with the first movement; the threshold only decides that the release is no tap.
        frame.rotate = input.MouseAxes() * tuning->mouseRotateScale * TouchFactor(1.25f);
    }

    // The interface is searched under the pointer only when a pan or a zoom asks for it.
    const bool panning = input.IsHeld(MouseButton::Right);
    const bool zooming = std::abs(input.WheelAxis()) > 0.001f;
    if (!panning && !zooming)
        return;
    // Unlike the left button, pan and wheel are tested at the current position in each frame, so a
    // pan pauses while the pointer is over the interface.
    const bool overUi = input.IsOverUi(mouse);
    if (panning) {
        if (overUi)
            return;
        frame.pan = input.MouseAxes() * TouchFactor(0.75f);
    }
    if (!overUi && zooming)
        frame.zoom = tuning->wheelZoomScale * input.WheelAxis() * TouchFactor(0.75f);
}

void ViewerInput::HandleKeys() {
    static constexpr Key kMovementKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S};
    if (std::ranges::none_of(kMovementKeys, [&](Key key) { return input.IsHeld(key); }))
        return;
    // Shift is no modifier here: it only changes letters.
    if (input.IsTextFieldFocused() || input.IsHeld(Key::Control) || input.IsHeld(Key::Alt))
        return;

    const float step = Time().deltaTime;
    // A held key counts as the frame's duration, which makes the speeds per second and independent
    // of the frame rate; opposite keys cancel out.
    const auto held = [&](Key key) { return input.IsHeld(key) ? step : 0.0f; };
    frame.rotate.x += (held(Key::Right) - held(Key::Left)) * tuning->keyRotateSpeed;
    frame.zoom += (held(Key::Up) - held(Key::Down)) * tuning->keyZoomSpeed;
    frame.pan.x += (held(Key::A) - held(Key::D)) * tuning->keyPanSpeed;
    frame.pan.y += (held(Key::S) - held(Key::W)) * tuning->keyPanSpeed;
}

void ViewerInput::HandleTouch() {
    const std::vector<Touch>& touches = input.Touches();
    if (touches.empty()) {
        sequenceActive = false;
        singleFinger = false;
        midpointValid = false;
        return;
    }
    if (!sequenceActive) {
        sequenceActive = true;
        // Later lifts do not set this back: after a pinch, the last finger to leave raises no tap.
        // Only a frame without touches starts a new sequence.
        singleFinger = touches.size() == 1;
    } else if (touches.size() > 1) {
        // A sequence that ever had two fingers cannot end in a tap.
        singleFinger = false;
    }

    if (touches.size() == 1) {
        midpointValid = false;
        HandleOneFinger(touches[0]);
    } else if (touches.size() == 2) {
        HandleTwoFingers(touches[0], touches[1]);
    } else {
        // With three or more fingers nothing moves, and going back to two starts from a fresh
        // midpoint, so the view does not jump.
        midpointValid = false;
    }
}

void ViewerInput::HandleOneFinger(const Touch& touch) {
    switch (touch.phase) {
    case TouchPhase::Began:
        touchOverUi = input.IsOverUi(touch.position);
        if (!touchOverUi) {
            touchStart = touch.position;
            orbiting = false;
            movedBeyondTap = false;
        }
        break;
    case TouchPhase::Moved: {
        if (touchOverUi)
            break;
        const float moved = glm::distance(touch.position, touchStart);
        // Touch tuning separates the tap limit from the orbit limit. If tapMaxMovement were 10, a
        // finger moved 15 pixels would orbit and could still end as a tap; at 30 it could not.
        const float tapDistance = flags.touchTuning ? kTouchTapDistance : tuning->tapMaxMovement;
        if (moved > tapDistance)
            movedBeyondTap = true;
        if (!orbiting && moved > tuning->tapMaxMovement)
            orbiting = true;
        if (orbiting)
            frame.rotate = touch.delta;
        break;
    }
    case TouchPhase::Stationary:
        break;
    case TouchPhase::Ended: {
        // With touch tuning a limit of 0.2 s becomes 0.35 s.
        const Seconds limit{tuning->tapMaxDuration * TouchFactor(kTouchTapDurationFactor)};
        if (singleFinger && !touchOverUi && !movedBeyondTap && touch.duration <= limit) {
            frame.tapped = true;
            frame.tapPoint = touch.position;
        }
        touchOverUi = false;
        break;
    }
    case TouchPhase::Cancelled:
        touchOverUi = false;
        break;
    }
}

void ViewerInput::HandleTwoFingers(const Touch& first, const Touch& second) {
    if (input.IsOverUi(first.position) || input.IsOverUi(second.position)) {
        midpointValid = false;
        return;
    }
    // Drops any rotation that the mouse or the keys wrote earlier in this frame.
    frame.rotate = {};
    const Vec2 midpoint = (first.position + second.position) * 0.5f;
    const bool justBegan = first.phase == TouchPhase::Began || second.phase == TouchPhase::Began;
    // A finger that has just landed changes the midpoint by itself, which would read as a sudden
    // pan.
    if (midpointValid && !justBegan) {
        // Subtracting the deltas gives the previous positions: fingers now at x = 100 and 300 that
        // moved by -10 and +10 were 180 apart and are 200 apart, so the zoom grows from 20 while
        // the midpoint, and so the pan, stays put.
        const float before = glm::distance(first.position - first.delta, second.position - second.delta);
        const float now = glm::distance(first.position, second.position);
        // Spreading the fingers zooms in.
        frame.zoom = (now - before) * tuning->pinchZoomScale * TouchFactor(1.4f);
        frame.pan = (midpoint - lastMidpoint) * tuning->touchPanScale * TouchFactor(0.875f);
    } else {
        midpointValid = true;
    }
    // Stored on the first frame too, so the next one has something to measure from.
    lastMidpoint = midpoint;
}

} // namespace soma

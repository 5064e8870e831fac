// Mouse, wheel, keys and touches, condensed once a frame into the gesture the camera and the picker read.
#pragma once

#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "services/records/camera_tuning.h"
#include "viewer/platform_profile.h"

namespace soma {

// The gesture of every frame, raised also when it is all zeros. Handlers run inside the input's update.
class IViewerInputEvents {
public:
    virtual ~IViewerInputEvents() = default;

    Signal<const InputFrame&> gesture;
};

// Input that begins over the user interface is not the model's. Without tuning settings it raises nothing.
class ViewerInput final : public Component, public IViewerInputEvents {
public:
    ViewerInput(const Input& input, const CameraTuningSettings* tuning, const IPlatformProfile* profile = nullptr)
        : input(input), tuning(tuning), flags(FlagsOf(profile)) {}

private:
    void OnUpdate() override;

    void HandleMouse();
    void HandleKeys();
    void HandleTouch();
    void HandleOneFinger(const Touch& touch);
    void HandleTwoFingers(const Touch& first, const Touch& second);

    float TouchFactor(float touched) const { return flags.touchTuning ? touched : 1.0f; }

    const Input& input;
    const CameraTuningSettings* tuning;
    PlatformFlags flags;
    InputFrame frame;

    // A press of the left button.
    bool pressOverUi = false;
    Vec2 pressPosition{};
    bool dragging = false;

    // A sequence of touches, from the first finger down to the last one up.
    bool sequenceActive = false;
    bool singleFinger = false;
    bool touchOverUi = false;
    Vec2 touchStart{};
    bool orbiting = false;
    bool movedBeyondTap = false;
    Vec2 lastMidpoint{};
    bool midpointValid = false;
};

} // namespace soma

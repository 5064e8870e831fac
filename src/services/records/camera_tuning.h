// The tuning of the camera and of the viewer's input, and what the input hands on each frame.
#pragma once

#include "engine/core/geometry.h"

namespace soma {

// One instance serves the whole viewer, so every reader sees the same values.
struct CameraTuningSettings {
    int qualityLevel = 2;
    float frameRate = 50.0f;
    float rotateSpeed = 4.0f;
    float zoomSpeed = 0.17f;
    float panSpeed = 0.02f;
    float mouseRotateScale = 4.0f;
    float wheelZoomScale = 12.0f;
    float dragThreshold = 10.0f; // Pixels a press moves to become a drag.
    float pinchZoomScale = 0.005f;
    float touchPanScale = 0.024f;
    float tapMaxMovement = 10.0f; // Pixels.
    float tapMaxDuration = 0.2f;  // Seconds.
    float doubleTapInterval = 0.3f;
    float keyRotateSpeed = 120.0f; // Per second.
    float keyZoomSpeed = 30.0f;
    float keyPanSpeed = 30.0f;
    float minZoomDistance = 0.02f; // Metres.
    float maxZoomDistance = 10.0f;
    float pitchLimit = 85.0f; // Degrees.
    float focusDistanceMin = 0.005f;
    float focusDistanceMax = 1.0f;
    float focusDistanceFactor = 0.16f;
    float flyDuration = 0.4f; // Seconds.
};

// The gestures of one frame.
struct InputFrame {
    Vec2 rotate{};
    Vec2 pan{};
    float zoom = 0;
    bool tapped = false;
    Vec2 tapPoint{};
};

struct PoseValue {
    Vec3 position{};
    Quat rotation = kNoRotation;
};

} // namespace soma

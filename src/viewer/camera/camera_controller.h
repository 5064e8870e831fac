// The orbit camera as the rest of the viewer drives it.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

// A pose to put the camera in, by SetView.
struct ViewRequest {
    Vec3 position{};
    Quat rotation = kNoRotation;
    // The point to orbit about afterwards.
    std::optional<Vec3> pivot;
    bool immediate = false;
    // Times the set-view duration, at least a tenth of a second.
    float durationFactor = 1;
    // Keeps the rotation and slides the position for the framing insets, instead of aiming again.
    bool keepRotation = false;
    // Neither scaled for the field-of-view fit nor shifted for the insets.
    bool rawPose = false;
    // A box to keep within the area that the panels leave free: a stored pose, made for a wide window, comes too close
    // in a narrow one, and moves back from the pivot until the box fits.
    std::optional<Bounds> keepClear;
};

// Input moves a hidden goal pose; the camera eases toward it every frame. Main thread only.
class ICameraController {
public:
    virtual ~ICameraController() = default;

    // Derives the orbit target again from what the view shows.
    virtual void RefreshPivot() = 0;
    // Stops every motion: the goal takes the camera's pose.
    virtual void SyncGoalToCamera() = 0;
    virtual void FocusPoint(Vec3 point, bool immediate) = 0;
    virtual void FocusBounds(const Bounds& bounds, bool immediate) = 0;
    virtual void SetView(const ViewRequest& request) = 0;
    // In pixels: panels at the left and the bottom that cover the view.
    virtual void SetBottomInset(float bottom) = 0;
    virtual void SetInsets(float left, float bottom) = 0;
    // In pixels: a bar across the top that covers the view. Framing keeps what it frames below it.
    virtual void SetTopInset(float /*top*/) {}
    // Shrinks the camera's own viewport to the area right of and above these.
    virtual void SetViewportInsets(float left, float bottom) = 0;

    virtual Vec3 Target() const = 0;
    virtual Vec3 GoalPosition() const = 0;
    virtual Quat GoalRotation() const = 0;
    virtual Vec3 CameraPosition() const = 0;
    virtual Quat CameraRotation() const = 0;

    // Flies in front of the part, along its own forward axis, and orbits about it.
    virtual void FlyTo(SceneObject* part, float duration) = 0;
    // Back to the pose of the start.
    virtual void ResetView() = 0;
};

} // namespace soma

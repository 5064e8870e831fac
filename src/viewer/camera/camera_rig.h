// The viewer's orbit camera: gestures move a goal, and the camera eases toward it in the late update.
#pragma once

#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "services/settings/user_settings.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/camera/pivot_provider.h"
#include "viewer/input/viewer_input.h"
#include "viewer/selection/selection_set.h"

namespace soma {

struct CameraRigParts {
    IViewerInputEvents& input;
    const CameraTuningSettings& tuning;
    const IUserSettings& settings;
    ISelectionSet& selection;
    const Physics& physics;
    IPivotProvider* pivots = nullptr;
    const IPlatformProfile* profile = nullptr;
};

// Lives on the camera's own object, or on another with the camera given. Its goal and pivot marker are objects of
// their own, which it creates when it needs them and never destroys.
class CameraRig final : public Component, public ICameraController {
public:
    static constexpr std::string_view kGoalName = "Camera goal";
    static constexpr std::string_view kPivotMarkerName = "Camera pivot marker";
    // The start pose faces the body's front (the body faces -Z) from far enough to see all of its 1.73 m.
    static constexpr Vec3 kDefaultTarget{0, 0.9f, 0};
    static constexpr Vec3 kStartPosition{0, 0.9f, -3.2f};

    explicit CameraRig(CameraRigParts parts, Camera* camera = nullptr);

    // The target is derived anew where it is next read: by an orbit, a zoom or a pan, new insets, or Target. A
    // selection or a cue asks for it on the frame that shows its change, and a ray cast there would only delay that
    // frame; derived later, it also follows a flight that the same change started.
    void RefreshPivot() override { targetDue = true; }
    void SyncGoalToCamera() override;
    void FocusPoint(Vec3 point, bool immediate) override;
    void FocusBounds(const Bounds& bounds, bool immediate) override;
    void SetView(const ViewRequest& request) override;
    void SetBottomInset(float bottom) override { SetInsets(0, bottom); }
    void SetInsets(float left, float bottom) override;
    void SetTopInset(float top) override;
    void SetViewportInsets(float left, float bottom) override;

    Vec3 Target() const override { return OrbitTarget(); }
    Vec3 GoalPosition() const override;
    Quat GoalRotation() const override;
    Vec3 CameraPosition() const override;
    Quat CameraRotation() const override;

    void FlyTo(SceneObject* part, float duration) override;
    void ResetView() override;

    // How much farther the focus and fly-to distances reach after the field-of-view fit; 1 without it.
    float FitRatio() const { return fitApplied ? fitRatio : 1.0f; }
    bool IsAnimating() const { return animating; }
    Camera* GetCamera() const { return camera.Get(); }

    // How far a focus stands back from a box: its diagonal, at least half a metre.
    static float FocusDistance(const Bounds& bounds) { return std::max(2 * glm::length(bounds.Extents()), 0.5f); }
    // Share of the uncovered area's narrower side that a framed box may fill, where panels cover part of the view.
    static constexpr float kFreeAreaFill = 0.9f;
    // The look rotation toward `forward` with `up` restored, unless it looks almost along `up`.
    static Quat RemoveRoll(Quat rotation, Vec3 up);
    static float SanitizeInset(float inset);
    // tan(f/2) / tan(g/2) of the two fields of view, each kept within 1..179 degrees.
    static float FitDistanceRatio(float fieldOfView, float fitted);

private:
    void OnAwake() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void EaseTowardGoal(Camera& driven);

    // Gestures.
    void OnGesture(const InputFrame& frame);
    void Rotate(Vec2 delta);
    void Zoom(float amount);
    void Pan(Vec2 delta);
    float Sensitivity() const { return settings.Values().cameraSpeed; }
    float TouchFactor(float touched) const { return flags.touchTuning ? touched : 1.0f; }
    SceneObject& EnsureGoal();
    Camera* FindCamera();

    // Moves.
    void ApplyPose(Vec3 position, Quat rotation, bool immediate, float durationFactor);
    void StopMoves();
    Routine SetViewMove(Vec3 position, Quat rotation, float durationFactor);
    Routine FlyToMove(Handle<SceneObject> part, float duration);

    // Insets and the field-of-view fit.
    bool InsetsActive() const { return leftInset > 0 || bottomInset > 0 || topInset > 0; }
    // How far to stand back so that the box lies within the area that the insets leave free; 0 without a camera or
    // without insets.
    float FreeAreaDistance(const Bounds& bounds) const;
    // The box's own distance, or farther where the panels leave it too little room.
    float FramingDistance(const Bounds& bounds) const;
    Vec2 ScreenSize() const;
    Rect ViewportPixelRect() const;
    // Where, in shares of the camera's rectangle, the middle of the uncovered area lies.
    Vec2 FramingCentre(const Rect& pixels) const;
    Vec2 FramingCentrePixels() const;
    Quat AimWithInsets(Vec3 position, Vec3 point, Vec3 up) const;
    Vec3 ShiftForInsets(Vec3 position, Quat rotation, Vec3 point) const;
    void ReapplyInsets();
    void ApplyFieldOfViewFit();

    // The orbit target, derived anew first when a refresh has been asked for since.
    const Vec3& OrbitTarget() const;
    void SetTarget(Vec3 point);
    void UpdateTarget() const;
    bool UseSelectionPivot() const;
    std::optional<Vec3> CentreHit() const;
    std::optional<RayHit> RaycastScreenPoint(Vec2 point) const;
    std::optional<Vec3> RingSearch(Vec2 centre) const;
    bool IsInSelection(const SceneObject& object) const;
    std::optional<Vec3> SelectionBoundsCentre() const;

    IViewerInputEvents& input;
    const CameraTuningSettings& tuning;
    const IUserSettings& settings;
    ISelectionSet& selection;
    const Physics& physics;
    IPivotProvider* pivots;
    PlatformFlags flags;
    Handle<Camera> camera;

    Handle<SceneObject> goal;
    Handle<SceneObject> pivotMarker;
    // Derived when first read after a refresh, so kept as a cache is.
    mutable Vec3 target = kDefaultTarget;
    mutable bool targetDue = false;
    mutable Vec3 selectionPivotPoint{};
    mutable bool hasSelectionPivotPoint = false;
    bool animating = false;
    // A fly-to move runs, which carries the goal.
    bool flying = false;
    bool keepRotationOnInsets = false;
    Vec3 homeCameraPosition{};
    Quat homeCameraRotation = kNoRotation;
    Vec3 homeTarget = kDefaultTarget;
    float baseFieldOfView = 60;
    bool fitApplied = false;
    float fitRatio = 1;
    float leftInset = 0;
    float bottomInset = 0;
    float topInset = 0;
    // The box that the last move framed, until a gesture or another move takes the camera elsewhere: new insets
    // frame it again in the area they leave.
    std::optional<Bounds> framedBounds;

public:
    // The ring search about the centre of the view when its ray misses, in pixels.
    float pickRingRadius = 20;
    int pickRingCount = 2;

private:
    Connections connections;
};

} // namespace soma

#include "viewer/camera/camera_rig.h"

namespace soma {

namespace {

constexpr float kSmoothingRate = 7;
// Nearer the goal than this (in metres, and in radians of its view), the camera takes the goal's pose: far under a
// pixel, where easing on would move it by ever smaller steps for seconds, each one a picture drawn anew.
constexpr float kRestDistance = 1e-4f;
constexpr float kRestAngle = 1e-4f;
constexpr float kOrbitFactor = 0.35f;
constexpr float kZoomFactor = 0.5f;
constexpr float kPanFactor = 2 * 0.8f;

bool IsZero(Vec2 delta) {
    return SquaredLength(delta) < 1e-10f;
}

} // namespace

CameraRig::CameraRig(CameraRigParts parts, Camera* camera)
    : input(parts.input),
      tuning(parts.tuning),
      settings(parts.settings),
      selection(parts.selection),
      physics(parts.physics),
      pivots(parts.pivots),
      flags(FlagsOf(parts.profile)),
      camera(camera) {}

void CameraRig::OnAwake() {
    GetScene().Loop().SetTargetFrameRate(60);
    if (Camera* found = FindCamera()) {
        baseFieldOfView = found->FieldOfView();
        homeCameraPosition = found->Owner().Position();
        homeCameraRotation = found->Owner().Rotation();
    }
    homeTarget = target;
    EnsureGoal();

    ApplyFieldOfViewFit();
    connections += input.gesture.Connect([this](const InputFrame& frame) { OnGesture(frame); });
    connections += selection.changed.Connect([this] { hasSelectionPivotPoint = false; });
}

Camera* CameraRig::FindCamera() {
    if (!camera)
        camera = GetScene().FindComponent<Camera>();
    return camera.Get();
}

SceneObject& CameraRig::EnsureGoal() {
    if (SceneObject* existing = goal.Get())
        return *existing;
    SceneObject& made = GetScene().Create(std::string(kGoalName));
    goal = made;
    if (Camera* found = FindCamera())
        made.SetPose(found->Owner().Position(), found->Owner().Rotation());
    return made;
}

void CameraRig::OnLateUpdate() {
    Camera* driven = camera.Get();
    if (!driven || !goal)
        return;
    if (!animating)
        EaseTowardGoal(*driven);
    // On its way while a move runs or the camera has yet to reach its goal: a picture drawn now is the first of many.
    driven->SetInMotion(animating || flying || driven->Owner().Position() != goal->Position() ||
                        driven->Owner().Rotation() != goal->Rotation());
}

void CameraRig::OnDisable() {
    if (Camera* driven = camera.Get())
        driven->SetInMotion(false);
}

void CameraRig::EaseTowardGoal(Camera& driven) {
    // The same share of the remaining way per second, whatever the frame rate.
    const float share = Clamp01(1 - std::exp(-kSmoothingRate * Time().deltaTime));
    SceneObject& body = driven.Owner();
    Vec3 position = Lerp(body.Position(), goal->Position(), share);
    Quat rotation = Lerp(body.Rotation(), goal->Rotation(), share);
    // The ends of the view's axes stand as far from the goal's as its angle.
    if (glm::distance(position, goal->Position()) < kRestDistance &&
        glm::distance(rotation * kForward, goal->Rotation() * kForward) < kRestAngle &&
        glm::distance(rotation * kUp, goal->Rotation() * kUp) < kRestAngle) {
        position = goal->Position();
        rotation = goal->Rotation();
    }
    if (position != body.Position() || rotation != body.Rotation())
        body.SetPose(position, rotation);
}

void CameraRig::OnGesture(const InputFrame& frame) {
    if (!IsZero(frame.rotate))
        Rotate(frame.rotate);
    if (std::abs(frame.zoom) > 1e-4f) {
        Zoom(frame.zoom);
        UpdateTarget();
    }
    if (!IsZero(frame.pan)) {
        Pan(frame.pan);
        UpdateTarget();
    }
}

void CameraRig::Rotate(Vec2 delta) {
    SceneObject& moved = EnsureGoal();
    const Vec3 pivot = OrbitTarget();
    const float speed = Sensitivity() * tuning.rotateSpeed * kOrbitFactor * TouchFactor(1.7f);
    moved.RotateAround(pivot, -moved.Right(), delta.y * speed);

    // A vertical step that would look closer to straight up or down than the limit is dropped whole.
    const Vec3 fromTarget = Normalized(moved.Position() - pivot);
    if (std::abs(glm::dot(fromTarget, kUp)) > std::cos(glm::radians(90 - tuning.pitchLimit)))
        moved.RotateAround(pivot, -moved.Right(), -delta.y * speed);

    moved.RotateAround(pivot, kUp, delta.x * speed);
    moved.SetRotation(RemoveRoll(moved.Rotation(), kUp));
}

void CameraRig::Zoom(float amount) {
    SceneObject& moved = EnsureGoal();
    const Vec3 pivot = OrbitTarget();
    framedBounds.reset();
    const float speed = Sensitivity() * tuning.zoomSpeed * kZoomFactor * TouchFactor(0.7f);
    // Proportional to the camera's own distance, so the zoom slows down as it nears.
    const Vec3 candidate = moved.Position() + (pivot - CameraPosition()) * amount * speed;
    const float distance = glm::distance(candidate, pivot);
    if (distance < tuning.minZoomDistance || distance > tuning.maxZoomDistance)
        return;
    moved.SetPosition(candidate);
}

void CameraRig::Pan(Vec2 delta) {
    SceneObject& moved = EnsureGoal();
    const Vec3 pivot = OrbitTarget();
    framedBounds.reset();
    const float distance = glm::distance(CameraPosition(), pivot);
    const float speed = distance * tuning.panSpeed * kPanFactor * Sensitivity() * TouchFactor(0.7f);
    const Quat view = CameraRotation();
    moved.SetPosition(moved.Position() + (-(view * kRight) * delta.x - (view * kUp) * delta.y) * speed);
}

Quat CameraRig::RemoveRoll(Quat rotation, Vec3 up) {
    const Vec3 forward = rotation * kForward;
    if (SquaredLength(forward) <= 1e-6f)
        return rotation;
    const Vec3 towardUp = SquaredLength(up) > 1e-6f ? glm::normalize(up) : kUp;
    const Vec3 direction = Normalized(forward);
    if (std::abs(glm::dot(direction, towardUp)) > 0.999f)
        return rotation;
    return LookRotation(direction, towardUp);
}

void CameraRig::ResetView() {
    EnsureGoal();
    keepRotationOnInsets = false;
    StopMoves();
    if (pivots)
        pivots->ClearPivotOverride();
    SetTarget(homeTarget);
    if (Camera* driven = FindCamera()) {
        driven->SetFieldOfView(baseFieldOfView);
        driven->Owner().SetPose(homeCameraPosition, homeCameraRotation);
    }
    goal->SetPose(homeCameraPosition, homeCameraRotation);
}

void CameraRig::SyncGoalToCamera() {
    Camera* driven = FindCamera();
    if (!driven)
        return;
    SceneObject& moved = EnsureGoal();
    StopMoves();
    moved.SetPose(driven->Owner().Position(), driven->Owner().Rotation());
}

Vec3 CameraRig::GoalPosition() const {
    return goal ? goal->Position() : CameraPosition();
}

Quat CameraRig::GoalRotation() const {
    return goal ? goal->Rotation() : CameraRotation();
}

Vec3 CameraRig::CameraPosition() const {
    return camera ? camera->Owner().Position() : Vec3(0);
}

Quat CameraRig::CameraRotation() const {
    return camera ? camera->Owner().Rotation() : kNoRotation;
}

} // namespace soma

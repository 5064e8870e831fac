// Placing the camera other than by gesture: focusing, set views and fly-to moves.
#include "viewer/camera/camera_rig.h"

namespace soma {

// A stopped routine never reaches its own ending, so the flags it would have cleared are cleared
// here.
void CameraRig::StopMoves() {
    StopAllRoutines();
    animating = false;
    flying = false;
    framedBounds.reset();
}

// The goal takes the end pose at once either way; immediate decides whether the camera jumps there
// too or is eased.
void CameraRig::ApplyPose(Vec3 position, Quat rotation, bool immediate, float durationFactor) {
    SceneObject& moved = EnsureGoal();
    StopMoves();
    moved.SetPose(position, rotation);
    if (immediate) {
        if (Camera* driven = camera.Get())
            driven->Owner().SetPose(position, rotation);
        return;
    }
    // Set after StopMoves, which clears it, and before the routine starts, which clears it when it
    // ends or finds no camera.
    animating = true;
    StartRoutine(SetViewMove(position, rotation, durationFactor));
}

// Eases the camera itself while the smoothing rests; the goal already holds the end pose.
Routine CameraRig::SetViewMove(Vec3 position, Quat rotation, float durationFactor) {
    // The lower bound keeps the division by duration defined: a factor of 0 gives a move of a
    // tenth of a second.
    const float duration = std::max(0.1f, tuning.flyDuration * durationFactor);
    Camera* driven = camera.Get();
    if (!driven) {
        animating = false;
        co_return;
    }
    const Vec3 startPosition = driven->Owner().Position();
    const Quat startRotation = driven->Owner().Rotation();
    for (float elapsed = 0; elapsed < duration; elapsed += Time().deltaTime) {
        const float eased = SmoothStep(0, 1, elapsed / duration);
        // The handle is asked again on each step, since the camera can be destroyed between
        // frames.
        if (Camera* still = camera.Get())
            still->Owner().SetPose(Lerp(startPosition, position, eased), Slerp(startRotation, rotation, eased));
        co_yield NextStep{};
    }
    // The loop stops once elapsed reaches duration, so its last eased pose falls short of the end;
    // this sets it exactly.
    if (Camera* still = camera.Get())
        still->Owner().SetPose(position, rotation);
    animating = false;
}

// Keeps the side from which the camera looks now and stands FitRatio() away from the point.
void CameraRig::FocusPoint(Vec3 point, bool immediate) {
    SetTarget(point);
    keepRotationOnInsets = false;
    const Vec3 position = point + Normalized(CameraPosition() - point) * FitRatio();
    ApplyPose(position, AimWithInsets(position, point, kUp), immediate, 1);
}

void CameraRig::FocusBounds(const Bounds& bounds, bool immediate) {
    keepRotationOnInsets = false;
    const Vec3 centre = bounds.Center();
    // Far enough for the box to lie in the free area too, which a narrow window or a tall panel makes small.
    const Vec3 position = centre + Normalized(CameraPosition() - centre) * FramingDistance(bounds);
    const Quat rotation = AimWithInsets(position, centre, kUp);
    SetTarget(centre);
    ApplyPose(position, rotation, immediate, 1);
    // Stored last, because ApplyPose forgets the bounds through StopMoves. ReapplyInsets needs
    // them to renew the distance when a panel changes.
    framedBounds = bounds;
}

namespace {

// The offset, made at least that long along its own direction.
Vec3 BackedAway(Vec3 offset, float least) {
    // An offset of almost no length has no direction to stretch and is returned as it is. One of
    // length 2 with a least of 5 is multiplied by 2.5.
    const float length = glm::length(offset);
    return length >= least || length <= 1e-6f ? offset : offset * (least / length);
}

} // namespace

// The order counts: the fit scales the distance, keepClear may lengthen it, and the insets then
// aim or shift from the resulting position.
void CameraRig::SetView(const ViewRequest& request) {
    EnsureGoal();
    keepRotationOnInsets = request.keepRotation;
    Vec3 position = request.position;
    Quat rotation = request.rotation;
    if (const std::optional<Vec3> pivot = request.pivot) {
        // With a fitRatio of 1.59, a request 2 units from its pivot is placed 3.18 away. A raw
        // pose keeps its own distance.
        if (!request.rawPose && fitApplied)
            position = *pivot + (position - *pivot) * std::max(fitRatio, 1e-4f);
        SetTarget(*pivot);
        // One marker object is reused and moved for each request, and made again if it was
        // destroyed. As the override it makes GetPivot answer with the requested point.
        if (pivots) {
            if (!pivotMarker)
                pivotMarker = GetScene().Create(std::string(kPivotMarkerName));
            pivotMarker->SetPosition(*pivot);
            pivots->SetPivotOverride(pivotMarker.Get());
        }
        if (request.keepClear && !request.rawPose)
            position = *pivot + BackedAway(position - *pivot, FreeAreaDistance(*request.keepClear));
        if (InsetsActive()) {
            // A free rotation turns to bring the pivot to the framing centre; a kept one has to
            // slide instead, and a raw pose with a kept rotation stays as given.
            if (!request.keepRotation)
                rotation = AimWithInsets(position, *pivot, kUp);
            else if (!request.rawPose)
                position = ShiftForInsets(position, rotation, *pivot);
        }
    } else if (!request.keepRotation && InsetsActive()) {
        rotation = RemoveRoll(rotation, kUp);
    }
    ApplyPose(position, rotation, request.immediate, request.durationFactor);
}

void CameraRig::FlyTo(SceneObject* part, float duration) {
    if (!part || part->IsDestroyed())
        return;
    EnsureGoal();
    keepRotationOnInsets = false;
    // Comes before flying is set, since it clears that flag.
    StopMoves();
    flying = true;
    StartRoutine(FlyToMove(part, duration));
}

// Eases the goal along an arc about the part; the smoothing carries the camera after it.
Routine CameraRig::FlyToMove(Handle<SceneObject> part, float duration) {
    SceneObject& moved = EnsureGoal();
    const float distance =
        std::clamp(tuning.focusDistanceFactor, tuning.focusDistanceMin, tuning.focusDistanceMax) * FitRatio();
    // The end pose is fixed at the start: the arc follows a moving part, the end does not.
    const Vec3 endPosition = part->Position() + Normalized(part->Forward()) * distance;
    const Quat endRotation = AimWithInsets(endPosition, part->Position(), kUp);
    if (pivots)
        pivots->SetPivotOverride(part.Get());
    const Vec3 startPosition = moved.Position();
    const Quat startRotation = moved.Rotation();
    Handle<SceneObject> movedGoal = moved;
    for (float elapsed = 0;; elapsed += Time().deltaTime) {
        // Tested before the division below, so a duration of zero or less lands on the end pose in
        // the first pass.
        if (elapsed >= duration) {
            if (movedGoal)
                movedGoal->SetPose(endPosition, endRotation);
            flying = false;
            co_return;
        }
        // If the part is destroyed on the way, the goal stays where the last step left it.
        if (!part || !movedGoal) {
            flying = false;
            co_return;
        }
        const float eased = SmoothStep(0, 1, elapsed / duration);
        const Vec3 centre = part->Position();
        // Offsets from the part are interpolated, not positions, which bends the path around it.
        // At eased = 1 the centre cancels out and endPosition remains, wherever the part has
        // moved.
        movedGoal->SetPose(centre + Slerp(startPosition - centre, endPosition - centre, eased),
                           Slerp(startRotation, endRotation, eased));
        co_yield NextStep{};
    }
}

} // namespace soma

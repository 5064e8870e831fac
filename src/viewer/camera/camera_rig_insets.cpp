// Keeping the framed point in the middle of the area that panels leave free, and the one-time field-of-view fit.
#include "engine/render/render_world.h"
#include "viewer/camera/camera_rig.h"

namespace soma {

namespace {

// In degrees, and an upper bound: a camera with a narrower angle keeps its own.
constexpr float kFittedFieldOfView = 40;
// The smallest part of the screen, in each direction, that SetViewportInsets leaves the camera, so
// that a panel as wide as the window cannot shrink the viewport to nothing.
constexpr float kLeastViewportShare = 0.05f;

bool IsCentred(Vec2 shares) {
    return std::abs(shares.x - 0.5f) < 0.001f && std::abs(shares.y - 0.5f) < 0.001f;
}

} // namespace

// NaN, infinities and negative sizes all become 0, so the divisions and tangents fed by the insets
// stay finite.
float CameraRig::SanitizeInset(float inset) {
    return std::isfinite(inset) ? std::max(0.0f, inset) : 0.0f;
}

// The height seen at distance d is 2 · d · tan(angle / 2), so keeping it while the angle changes
// needs the distance times this ratio. From 60 to 40 degrees it is 0.577 / 0.364, about 1.59.
float CameraRig::FitDistanceRatio(float fieldOfView, float fitted) {
    const float from = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) / 2);
    const float to = std::tan(glm::radians(std::clamp(fitted, 1.0f, 179.0f)) / 2);
    return to > 1e-4f ? from / to : 1.0f;
}

// The fields are written before ReapplyInsets, which reads them. Values that have not really
// changed leave the goal alone.
void CameraRig::SetInsets(float left, float bottom) {
    const float newLeft = SanitizeInset(left);
    const float newBottom = SanitizeInset(bottom);
    const bool same = Approximately(newLeft, leftInset) && Approximately(newBottom, bottomInset);
    leftInset = newLeft;
    bottomInset = newBottom;
    if (!same)
        ReapplyInsets();
}

void CameraRig::SetTopInset(float top) {
    const float newTop = SanitizeInset(top);
    const bool same = Approximately(newTop, topInset);
    topInset = newTop;
    if (!same)
        ReapplyInsets();
}

// A result of 0 means no demand: the maximum in FramingDistance and the test in BackedAway both
// let it pass without effect.
float CameraRig::FreeAreaDistance(const Bounds& bounds) const {
    const Camera* driven = camera.Get();
    const Rect pixels = ViewportPixelRect();
    // Without panels the box's diagonal is the whole answer, as it always was.
    if (!driven || !InsetsActive() || pixels.width <= 1 || pixels.height <= 1)
        return 0;
    // At least one pixel counts as free, so panels that cover everything give a very long distance
    // instead of a zero or negative angle.
    const float freeWidth = std::max(pixels.width - leftInset, 1.0f) / pixels.width;
    const float freeHeight = std::max(pixels.height - bottomInset - topInset, 1.0f) / pixels.height;
    const float spread = std::tan(glm::radians(std::clamp(driven->FieldOfView(), 1.0f, 179.0f)) / 2);
    // The tangent of the half angle in the tighter direction. With an aspect of 1.6, half the
    // width free and the full height free, the minimum is 0.8, so the width decides.
    const float narrower = spread * kFreeAreaFill * std::min(freeHeight, driven->Aspect() * freeWidth);
    // The box's sphere, seen within the narrower half angle.
    return glm::length(bounds.Extents()) / std::sin(std::atan(narrower));
}

// Changes the goal and not the camera, so the smoothing carries the difference to the screen.
void CameraRig::ReapplyInsets() {
    if (!camera || !goal)
        return;
    if (keepRotationOnInsets) {
        goal->SetPosition(ShiftForInsets(goal->Position(), goal->Rotation(), OrbitTarget()));
        return;
    }
    // After FocusBounds the distance itself depends on the free area. It is renewed along the
    // present direction first, because the aim below is taken from the new position.
    if (framedBounds) {
        const Vec3 centre = framedBounds->Center();
        goal->SetPosition(centre + Normalized(goal->Position() - centre) * FramingDistance(*framedBounds));
    }
    goal->SetRotation(AimWithInsets(goal->Position(), OrbitTarget(), kUp));
}

// FitRatio scales the plain distance alone: FreeAreaDistance already works from the camera's
// current angle.
float CameraRig::FramingDistance(const Bounds& bounds) const {
    return std::max(FocusDistance(bounds) * FitRatio(), FreeAreaDistance(bounds));
}

Vec2 CameraRig::ScreenSize() const {
    return camera ? Vec2(camera->GetScene().Shared<RenderWorld>().screenSize) : Vec2(0);
}

// The result has a positive size in every case, which FramingCentre needs for its divisions.
// Though const, this may reset the camera's viewport.
Rect CameraRig::ViewportPixelRect() const {
    const auto valid = [](const Rect& rect) { return rect.width > 1e-4f && rect.height > 1e-4f; };
    if (Camera* driven = camera.Get()) {
        if (const Rect pixels = driven->PixelRect(); valid(pixels))
            return pixels;
        // A viewport of no size is repaired to the whole screen.
        driven->SetViewportRect({0, 0, 1, 1});
        if (const Rect pixels = driven->PixelRect(); valid(pixels))
            return pixels;
    }
    const Vec2 screen = glm::max(ScreenSize(), 1.0f);
    return {0, 0, screen.x, screen.y};
}

// A left panel moves the middle of the free area right by half its width: 200 of 1000 pixels gives
// 0.1 + 0.5 = 0.6. Equal top and bottom insets cancel out.
Vec2 CameraRig::FramingCentre(const Rect& pixels) const {
    return {Clamp01(leftInset / (2 * pixels.width) + 0.5f),
            Clamp01((bottomInset - topInset) / (2 * pixels.height) + 0.5f)};
}

Vec2 CameraRig::FramingCentrePixels() const {
    const Rect pixels = ViewportPixelRect();
    const Vec2 centre = pixels.Center() + Vec2(leftInset, bottomInset - topInset) * 0.5f;
    return glm::clamp(centre, pixels.Min(), pixels.Max());
}

// When the position is almost on the point there is no direction to normalise, so the camera's
// present rotation is returned.
Quat CameraRig::AimWithInsets(Vec3 position, Vec3 point, Vec3 up) const {
    const Vec3 toPoint = point - position;
    if (SquaredLength(toPoint) <= 1e-6f)
        return CameraRotation();
    const Quat look = LookRotation(glm::normalize(toPoint), up);
    const Vec2 screen = ScreenSize();
    if (!InsetsActive() || !camera || screen.x <= 0 || screen.y <= 0)
        return RemoveRoll(look, up);
    const Rect pixels = ViewportPixelRect();
    const Vec2 shares = FramingCentre(pixels);
    if (IsCentred(shares))
        return look;
    // Looks past the point, so that it is seen at the framing centre.
    const float spread = std::tan(glm::radians(camera->FieldOfView()) / 2);
    // The framing centre as a direction in camera space, at depth 1. A share of 0.6 becomes 2 ×
    // 0.6 − 1 = 0.2 of the half width.
    const Vec3 seen =
        glm::normalize(Vec3(camera->Aspect() * spread * (2 * shares.x - 1), spread * (2 * shares.y - 1), 1));
    // Applied right to left: the framing centre's direction is turned onto the view axis, which
    // look then sends to the point. Roll goes last, since the combined turn can tilt the horizon.
    return RemoveRoll(look * FromToRotation(seen, kForward), up);
}

Vec3 CameraRig::ShiftForInsets(Vec3 position, Quat rotation, Vec3 point) const {
    const Vec2 screen = ScreenSize();
    if (!InsetsActive() || !camera || screen.x <= 0 || screen.y <= 0)
        return position;
    // The point in camera space. If it lies beside or behind the camera, no sideways slide can
    // bring it into view.
    const Vec3 seen = glm::inverse(rotation) * (point - position);
    if (seen.z <= 1e-4f)
        return position;
    const Vec2 shares = FramingCentre(ViewportPixelRect());
    if (IsCentred(shares))
        return position;
    // Slides in the camera's own plane, so that the point is seen at the framing centre.
    const float spread = std::tan(glm::radians(camera->FieldOfView()) / 2);
    // Where the point is, less where it should be at that depth. With spread 0.5, aspect 1, share
    // 0.6 and depth 10, the wanted x is 1; a point straight ahead gives −1, so the camera slides
    // left and the point appears to the right.
    const Vec3 offset{seen.x - camera->Aspect() * spread * (2 * shares.x - 1) * seen.z,
                      seen.y - spread * (2 * shares.y - 1) * seen.z, 0};
    return position + rotation * offset;
}

// Cuts the viewport itself, where SetInsets keeps it and moves the framing inside it.
void CameraRig::SetViewportInsets(float left, float bottom) {
    Camera* driven = FindCamera();
    if (!driven)
        return;
    const Vec2 screen = ScreenSize();
    if (screen.x > 0 && screen.y > 0) {
        float x = Clamp01(SanitizeInset(left) / screen.x);
        float y = Clamp01(SanitizeInset(bottom) / screen.y);
        const float width = std::max(1 - x, kLeastViewportShare);
        const float height = std::max(1 - y, kLeastViewportShare);
        // The least share can push the far edge off the screen: x = 0.98 with width 0.05 is pulled
        // back to x = 0.95.
        if (x + width > 1)
            x = std::max(1 - width, 0.0f);
        if (y + height > 1)
            y = std::max(1 - height, 0.0f);
        driven->SetViewportRect({x, y, width, height});
        return;
    }
    driven->SetViewportRect({0, 0, 1, 1});
}

// Takes effect once. A camera that is already narrow enough returns before fitApplied is set, so a
// later call looks again.
void CameraRig::ApplyFieldOfViewFit() {
    Camera* driven = camera.Get();
    if (fitApplied || !flags.touchTuning || !flags.fieldOfViewFit || !driven)
        return;
    const float fieldOfView = std::clamp(driven->FieldOfView(), 1.0f, 179.0f);
    const float fitted = std::min(fieldOfView, kFittedFieldOfView);
    if (Approximately(fieldOfView, fitted))
        return;
    const float ratio = FitDistanceRatio(fieldOfView, fitted);
    const float scale = std::max(ratio, 1e-4f);
    // Moves back by the same apparent scale, so the model keeps its size on screen while perspective flattens.
    const Vec3 pivot = OrbitTarget();
    const auto scaled = [&](Vec3 position) { return pivot + (position - pivot) * scale; };
    // The pivot had to be read before this line, because a due target is found by a ray through
    // the camera as it stands.
    driven->SetFieldOfView(fitted);
    driven->Owner().SetPosition(scaled(driven->Owner().Position()));
    // The goal is scaled about the same pivot as the camera, or the smoothing would pull the
    // camera back to the old distance.
    SceneObject& moved = EnsureGoal();
    moved.SetPosition(scaled(moved.Position()));
    homeCameraPosition = scaled(homeCameraPosition);
    baseFieldOfView = fitted;
    // SetView scales the distance of later pivoted requests by this.
    fitRatio = ratio;
    fitApplied = true;
}

} // namespace soma

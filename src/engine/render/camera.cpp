/*
 * Turns points between world, viewport and screen space, and works out which boxes a perspective
 * camera sees. The conversions and the frustum test rest on Spread, which follows from the field
 * of view and the shape of the pixel rectangle. Setters that change the picture, like moves and
 * enabling, end in OnMoved, which raises the render world's revision.
 */
#include "engine/render/camera.h"

#include "engine/render/render_world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace soma {

namespace {

// How far the box reaches from its centre along the direction.
float Reach(const Bounds& bounds, Vec3 direction) {
    // For a direction that is not of unit length the result grows with that length, which
    // IsInFrustum relies on.
    return glm::dot(bounds.Extents(), glm::abs(direction));
}

} // namespace

void Camera::SetFieldOfView(float degrees) {
    degrees = std::clamp(degrees, 1.0f, 179.0f);
    if (std::exchange(fieldOfView, degrees) != degrees)
        OnMoved();
}

void Camera::SetClearColor(Color color) {
    if (std::exchange(clearColor, color) != color)
        OnMoved();
}

void Camera::SetViewportRect(Rect rect) {
    if (std::exchange(viewport, rect) != rect)
        OnMoved();
}

Rect Camera::PixelRect() const {
    const Vec2 screen = GetScene().Shared<RenderWorld>().screenSize;
    // Edges are rounded, not sizes, so neighbours share an edge: in a window 101 wide, halves span
    // 0 to 51 and 51 to 101.
    const Vec2 low = glm::round(glm::clamp(viewport.Min(), 0.0f, 1.0f) * screen);
    const Vec2 size = glm::max(glm::round(glm::clamp(viewport.Max(), 0.0f, 1.0f) * screen) - low, 0.0f);
    return {low.x, low.y, size.x, size.y};
}

float Camera::Aspect() const {
    const Vec2 size = glm::max(PixelRect().Size(), 1.0f);
    return size.x / size.y;
}

Vec3 Camera::WorldToViewportPoint(Vec3 point) const {
    const Vec3 seen = glm::conjugate(Owner().Rotation()) * (point - Owner().Position());
    // Behind the camera z is negative and the shares come out mirrored, so check z first. With a
    // spread of (1, 1), a point seen at (1, 0, 2) gives (0.75, 0.5, 2).
    return {seen.z != 0 ? Vec2(seen) / (Spread() * seen.z) * 0.5f + 0.5f : Vec2(0), seen.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 point) const {
    return Owner().Position() + Owner().Rotation() * (Vec3((Vec2(point) * 2.0f - 1.0f) * Spread(), 1) * point.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
    const Vec3 shares = WorldToViewportPoint(point);
    return {PixelRect().Min() + Vec2(shares) * PixelRect().Size(), shares.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 point) const {
    return ViewportToWorldPoint({(Vec2(point) - PixelRect().Min()) / glm::max(PixelRect().Size(), 1.0f), point.z});
}

Ray Camera::ScreenPointToRay(Vec2 point) const {
    return {Owner().Position(), glm::normalize(ScreenToWorldPoint({point, 1}) - Owner().Position())};
}

Camera::Sight Camera::Seen() const {
    const Vec2 spread = Spread();
    const Quat rotation = Owner().Rotation();
    // Each normal is perpendicular to its side: on the left edge x is -spread.x * z, so the dot
    // product with (1, 0, spread.x) is 0.
    return {Owner().Position(),
            Owner().Forward(),
            {rotation * Vec3(1, 0, spread.x), rotation * Vec3(-1, 0, spread.x), rotation * Vec3(0, 1, spread.y),
             rotation * Vec3(0, -1, spread.y)},
            2 * spread.y / std::max(PixelRect().height, 1.0f)};
}

bool Camera::Sight::IsInFrustum(const Bounds& bounds) const {
    const auto reachesInside = [&](Vec3 normal) {
        // The normals are not of unit length, but both terms scale alike, so the sign holds.
        return glm::dot(bounds.Center() - position, normal) + Reach(bounds, normal) >= 0;
    };
    return DepthRange(bounds).y >= kNearestDepth && std::ranges::all_of(inwards, reachesInside);
}

Vec2 Camera::Sight::DepthRange(const Bounds& bounds) const {
    return glm::dot(bounds.Center() - position, forward) + Vec2(-1, 1) * Reach(bounds, forward);
}

Mat4 Camera::ViewMatrix() const {
    // The translation applies first, then the inverse rotation; depth stays positive along +Z.
    return glm::translate(glm::mat4_cast(glm::conjugate(Owner().Rotation())), -Owner().Position());
}

void Camera::OnEnable() {
    GetScene().Shared<RenderWorld>().cameras[InstanceId()] = this;
    OnMoved();
}

void Camera::OnDisable() {
    GetScene().Shared<RenderWorld>().cameras.erase(InstanceId());
    OnMoved();
}

void Camera::OnMoved() {
    ++GetScene().Shared<RenderWorld>().revision;
}

Vec2 Camera::Spread() const {
    return Vec2(Aspect(), 1) * std::tan(glm::radians(fieldOfView) / 2);
}

} // namespace soma

/*
 * Implements the vector, rotation and box maths on top of glm, without any shared state.
 * Directions are passed through Normalized, whose zero result for tiny input is tested for and
 * leads to a fixed fallback instead of a division by zero. FromToRotation and the Slerp of vectors
 * both measure an Angle, pick a TurningAxis and hand the two to AngleAxis.
 */
#include "engine/core/geometry.h"

#include <cmath>
#include <limits>

namespace soma {

namespace {

Vec3 AnyPerpendicular(Vec3 direction) {
    // The cross product shrinks to nothing along a parallel axis, so kUp replaces kRight once the
    // direction lies close to X. Expects a unit vector.
    return glm::normalize(glm::cross(direction, std::abs(direction.x) < 0.9f ? kRight : kUp));
}

// The axis about which one unit vector turns into another.
Vec3 TurningAxis(Vec3 from, Vec3 to) {
    // The cross product is zero for equal and for opposite vectors. Equal ones turn by 0 degrees,
    // so the axis does not matter; opposite ones turn by 180, for which any perpendicular will do.
    const Vec3 axis = Normalized(glm::cross(from, to));
    return axis != Vec3(0) ? axis : AnyPerpendicular(from);
}

} // namespace

float InverseLerp(float from, float to, float value) {
    // Also works downwards: from 20 to 10, the value 15 gives -5 / -10 = 0.5.
    return from != to ? Clamp01((value - from) / (to - from)) : 0;
}

float SmoothStep(float from, float to, float t) {
    // Starts and ends gently: from 0 to 10, t = 0.25 gives 1.5625 rather than 2.5.
    return Lerp(from, to, glm::smoothstep(0.0f, 1.0f, t));
}

bool Approximately(float left, float right) {
    // The tolerance grows with the values, about 0.001 at 1000. Zero therefore matches nothing but
    // zero.
    return std::abs(left - right) <= 1e-6f * std::max(std::abs(left), std::abs(right));
}

bool IsFinite(Vec3 vector) {
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

bool IsValidRotation(Quat rotation) {
    // A NaN or infinity in any component makes the length non-finite, so one check covers all
    // four.
    const float length = glm::length(rotation);
    return std::isfinite(length) && length > 1e-5f;
}

float Angle(Vec3 from, Vec3 to) {
    // Both terms carry the product of the two lengths, which cancels in atan2, so the vectors need
    // not be of unit length. Unlike acos of the dot product, this stays precise near 0 and 180
    // degrees.
    const float sine = glm::length(glm::cross(from, to));
    const float cosine = glm::dot(from, to);
    return sine == 0 && cosine == 0 ? 0 : glm::degrees(std::atan2(sine, cosine));
}

float Angle(Quat from, Quat to) {
    // The conjugate is the inverse for unit quaternions, which both must be. The absolute w picks
    // the shorter of the two ways round, so the result is from 0 to 180.
    const Quat turn = glm::conjugate(from) * to;
    return glm::degrees(2 * std::atan2(glm::length(Vec3(turn.x, turn.y, turn.z)), std::abs(turn.w)));
}

Vec3 ProjectOnPlane(Vec3 vector, Vec3 normal) {
    // A zero normal leaves the vector as it is.
    const Vec3 unit = Normalized(normal);
    return vector - unit * glm::dot(vector, unit);
}

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
    const Vec3 start = Normalized(from);
    const Vec3 end = Normalized(to);
    if (start == Vec3(0) || end == Vec3(0))
        return Lerp(from, to, t);
    const Quat turn = AngleAxis(Angle(start, end) * Clamp01(t), TurningAxis(start, end));
    return turn * start * Lerp(glm::length(from), glm::length(to), t);
}

Quat Lerp(Quat from, Quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means that the
    // other sign is nearer. glm::slerp makes this choice itself.
    const Quat nearer = glm::dot(from, to) < 0 ? -to : to;
    return glm::normalize(glm::lerp(from, nearer, Clamp01(t)));
}

Quat Slerp(Quat from, Quat to, float t) {
    return glm::normalize(glm::slerp(from, to, Clamp01(t)));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = Normalized(axis);
    return unit == Vec3(0) ? kNoRotation : glm::angleAxis(glm::radians(degrees), unit);
}

Quat FromEuler(Vec3 degrees) {
    // The rightmost factor acts first.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 ToEuler(Quat rotation) {
    // The columns are the turned axes, so axes[2] is where +Z points. A positive pitch tips it
    // downwards, hence the minus on its y.
    const glm::mat3 axes = glm::mat3_cast(glm::normalize(rotation));
    const float level = std::hypot(axes[2].x, axes[2].z);
    Vec3 angles{std::atan2(-axes[2].y, level), 0, 0};
    // Near the vertical, the horizontal part of the forward axis is too short to give a yaw.
    if (level > 1e-4f) {
        angles.y = std::atan2(axes[2].x, axes[2].z);
        angles.z = std::atan2(axes[0].y, axes[1].y);
    } else {
        // Looking straight up or down, yaw and roll are the same turn; it is all given to the yaw.
        angles.y = std::atan2(-axes[0].z, axes[0].x);
    }
    // Turns -90 into 270. Adding 360 first lets a tiny negative angle round to 360 and wrap to 0;
    // mod alone could return 360.
    return glm::mod(glm::degrees(angles) + 360.0f, 360.0f);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 z = Normalized(forward);
    const Vec3 x = Normalized(glm::cross(up, z));
    // Zero when `forward` is zero or parallel to `up`; FromToRotation copes with both.
    if (x == Vec3(0))
        return FromToRotation(kForward, z);
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 start = Normalized(from);
    const Vec3 end = Normalized(to);
    if (start == Vec3(0) || end == Vec3(0))
        return kNoRotation;
    return AngleAxis(Angle(start, end), TurningAxis(start, end));
}

std::array<Vec3, 8> Bounds::Corners() const {
    std::array<Vec3, 8> corners;
    // The bits of the index choose between min and max: 5 is binary 101 and takes max.x, min.y,
    // max.z.
    for (int index = 0; index < 8; ++index)
        corners[index] = {index & 1 ? max.x : min.x, index & 2 ? max.y : min.y, index & 4 ? max.z : min.z};
    return corners;
}

void Bounds::Encapsulate(Vec3 point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min);
    Encapsulate(other.max);
}

bool Bounds::Intersects(const Bounds& other) const {
    // Boxes that merely touch count as intersecting.
    return glm::all(glm::lessThanEqual(min, other.max)) && glm::all(glm::lessThanEqual(other.min, max));
}

std::optional<float> Bounds::Intersect(const Ray& ray) const {
    // Keeps the latest entry and the earliest exit over the three pairs of faces; the ray hits if
    // the entry does not come after the exit. Starting at 0 rules out boxes behind the origin.
    float entry = 0;
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float toMin = min[axis] - ray.origin[axis];
        const float toMax = max[axis] - ray.origin[axis];
        const float speed = ray.direction[axis];
        // A ray parallel to these faces would divide by zero, and 0 / 0 when it starts on one; it
        // misses if it starts outside them.
        if (speed != 0) {
            entry = std::max(entry, std::min(toMin / speed, toMax / speed));
            exit = std::min(exit, std::max(toMin / speed, toMax / speed));
        } else if (toMin > 0 || toMax < 0) {
            return std::nullopt;
        }
    }
    return entry <= exit ? std::optional(entry) : std::nullopt;
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    // Absolute values add up what the old axes contribute to a new one: a unit cube turned 45
    // degrees about Y becomes 0.707 + 0.707 = 1.414 wide. Expects an affine matrix.
    const glm::mat3 reach(glm::abs(Vec3(matrix[0])), glm::abs(Vec3(matrix[1])), glm::abs(Vec3(matrix[2])));
    return FromCenter(matrix * Vec4(Center(), 1), reach * Size());
}

void Encapsulate(std::optional<Bounds>& total, const Bounds& part) {
    // The first part is copied, because a default Bounds is a point at the origin and would pull
    // the origin into the total.
    if (total)
        total->Encapsulate(part);
    else
        total = part;
}

} // namespace soma

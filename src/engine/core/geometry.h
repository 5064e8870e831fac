// Vectors, rotations and boxes. The world is left-handed, Y up, in metres; angles are in degrees. What glm already has
// (dot, cross, length, distance, inverse) is used as it is.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <optional>

namespace soma {

// Like numbers, these are not initialised unless they are given a value or `{}`.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Quat kNoRotation{1, 0, 0, 0};

constexpr float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Interpolates numbers or vectors. Here and in every other interpolation, t is clamped to 0..1.
template <class T>
constexpr T Lerp(T from, T to, float t) {
    return from + (to - from) * Clamp01(t);
}

// Where the value lies between the two, clamped to 0..1; 0 when they are equal.
float InverseLerp(float from, float to, float value);
float SmoothStep(float from, float to, float t);
bool Approximately(float left, float right);

template <class Vector>
float SquaredLength(Vector vector) {
    return glm::dot(vector, vector);
}

// The unit vector, or zero for a vector no longer than 1e-5.
template <class Vector>
Vector Normalized(Vector vector) {
    const float length = glm::length(vector);
    return length > 1e-5f ? vector / length : Vector(0);
}

bool IsFinite(Vec3 vector);
// Whether the quaternion is finite and long enough to stand for a rotation.
bool IsValidRotation(Quat rotation);

// 0 when either vector is zero.
float Angle(Vec3 from, Vec3 to);
float Angle(Quat from, Quat to);
Vec3 ProjectOnPlane(Vec3 vector, Vec3 normal);

// Turns the direction at a steady rate and interpolates the length; a straight line when either vector is zero.
Vec3 Slerp(Vec3 from, Vec3 to, float t);

// Both take the shorter way. Lerp is the normalised linear interpolation.
Quat Lerp(Quat from, Quat to, float t);
Quat Slerp(Quat from, Quat to, float t);

// Clockwise when looking against the axis. No rotation for a zero axis.
Quat AngleAxis(float degrees, Vec3 axis);

// Rotates about Z, then X, then Y. ToEuler gives angles from 0 up to 360.
Quat FromEuler(Vec3 degrees);
Vec3 ToEuler(Quat rotation);

// Turns +Z to `forward`, with +Y as near to `up` as it can be. No rotation for a zero `forward`.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat FromToRotation(Vec3 from, Vec3 to);

struct Ray {
    Vec3 origin{};
    Vec3 direction = kForward; // Of unit length.

    Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

// A rectangle from its corner with the least coordinates.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return Min() + Size() * 0.5f; }
    bool Contains(Vec2 point) const { return point.x >= x && point.x < Max().x && point.y >= y && point.y < Max().y; }
    bool operator==(const Rect&) const = default;
};

// A box along the axes.
struct Bounds {
    Vec3 min{};
    Vec3 max{};

    static Bounds FromCenter(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return Size() * 0.5f; }
    std::array<Vec3, 8> Corners() const;

    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    bool Contains(Vec3 point) const { return ClosestPoint(point) == point; }
    bool Intersects(const Bounds& other) const;
    Vec3 ClosestPoint(Vec3 point) const { return glm::clamp(point, min, max); }

    // The distance at which the ray enters the box; 0 when it starts inside.
    std::optional<float> Intersect(const Ray& ray) const;

    // The least box that holds this one after the transformation.
    Bounds Transformed(const Mat4& matrix) const;

    bool operator==(const Bounds&) const = default;
};

// Grows a box that may not exist yet.
void Encapsulate(std::optional<Bounds>& total, const Bounds& part);

} // namespace soma

// A pin on a structure: a leader line along the pin's +Z and a dot at its end that faces the camera, whose look tells
// whether the pin is normal, active or visited.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/renderers.h"

#include <optional>

namespace soma {

enum class PinState { Normal = 0, Active = 1, Visited = 2 };

namespace pin_look {

inline constexpr Color kNormalColour{0, 0.42f, 1, 1};
inline constexpr Color kVisitedColour{0.56f, 0.56f, 0.56f, 1};
inline constexpr Color kGlyphColour{1, 1, 1, 1};
inline constexpr float kLeaderLength = 0.88f;
inline constexpr float kDotDistance = 1;
// The name of the child that carries the dot, and of a child under it that a pin does without.
inline constexpr std::string_view kDotName = "Dot";
inline constexpr std::string_view kDotExtraName = "Label";
inline constexpr int kDotPixels = 64;
inline constexpr float kDotPixelsPerUnit = 5;

constexpr float ScaleForState(PinState state) {
    return state == PinState::Active ? 0.122f : 0.095f;
}
constexpr float AngleForState(PinState state) {
    return state == PinState::Active ? 45.0f : 0.0f;
}
constexpr Color LeaderColourForState(PinState state) {
    return state == PinState::Visited ? kVisitedColour : kNormalColour;
}
// 0 to 9, each 5 degrees further round.
constexpr float StepAngle(int step) {
    return step < 0 ? 0.0f : step > 9 ? 45.0f : step * 5.0f;
}
// The step nearest an angle, halves to the even one.
int StepForAngle(float degrees);

// A bar with round ends, centred on the origin along x.
bool InsideCapsule(Vec2 point, float length, float thickness, float radius);

// The dot: a disc of radius 30 pixels with a soft rim and a white plus turned by the angle; at 45 degrees a cross.
// Row 0 first.
// With a ring, the disc's outer band takes the ring's colour, so that the dot reads on a dark ground as on a light one.
Image MakeDotImage(Color fill, float degrees, std::optional<Color> ring = std::nullopt);
inline constexpr float kRingPixels = 7;

} // namespace pin_look

// The dot pictures of the scene, made on first use: ten angle steps for each of the two fills.
class PinSprites {
public:
    const std::shared_ptr<const Texture>& Get(PinState state, float degrees);

private:
    std::array<std::shared_ptr<const Texture>, 10> normal;
    std::array<std::shared_ptr<const Texture>, 10> visited;
};

// On the pin's root object: keeps the dot facing the camera, and the pin a constant size on screen while the camera is
// near and a fixed size in the world beyond.
class AnnotationPin final : public Component {
public:
    void SetDotAlpha(float alpha);
    // False without a parent, a leader or a camera.
    bool UpdateScale();

    // Found when the pin starts, unless set before.
    Handle<Camera> viewCamera;
    Handle<SpriteRenderer> dot;
    Handle<LineRenderer> leader;
    std::string pinName;
    std::string partName;
    Color dotBaseColour = pin_look::kGlyphColour;
    Color leaderColour = pin_look::kNormalColour;
    float dotAlpha = 1;
    float scalePerDistance = 0.07f;
    float maxScale = 0.01f;
    // The leader's width as a share of the pin's scale.
    float leaderWidthShare = 0.15f;

private:
    void OnStart() override;
    void OnUpdate() override;
    // A copy keeps the settings; it finds its own parts.
    std::shared_ptr<Component> Clone() const override;
};

// Turns the dot's glyph and scales it when the state changes: at once the first time, then over 0.18 s.
class PinDotAnimator final : public Component {
public:
    static constexpr float kDuration = 0.18f;

    void SetState(SpriteRenderer* target, PinState state);
    void Apply(PinState state, float degrees, float scale);

    PinState State() const { return state; }
    float Angle() const { return angle; }
    float Scale() const { return scale; }

private:
    Routine Animate(PinState target);
    std::shared_ptr<Component> Clone() const override { return std::make_shared<PinDotAnimator>(); }

    Handle<SpriteRenderer> dot;
    RoutineHandle running;
    PinState state = PinState::Normal;
    float angle = 0;
    float scale = pin_look::ScaleForState(PinState::Normal);
    bool initialised = false;
};

// Readies a pin fresh from its prefab: the leader's ends and colour, the dot's place and size, the normal state.
void BuildPin(SceneObject& pin);
void SetPinState(SceneObject& pin, PinState state);
void SetPinState(AnnotationPin& pin, PinState state);
// The colour with this alpha, clamped to 0..1.
void ApplyLeaderColour(LineRenderer& leader, Color colour, float alpha);

} // namespace soma

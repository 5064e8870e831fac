/*
 * Draws a pin and its states: a leader line ending in a round dot with a plus glyph that turns and
 * changes size. BuildPin prepares a new pin and SetPinState changes its look, handing the dot to a
 * PinDotAnimator, which picks images from the PinSprites cache. Colour and alpha are kept apart
 * throughout: base colours are stored opaque and state changes keep the alpha on screen, so they
 * do not disturb a fade. AnnotationPin keeps the pin facing the camera and sized by its distance.
 */
#include "model/pins/pin_marker.h"

#include <cmath>

namespace soma {

namespace pin_look {

int StepForAngle(float degrees) {
    const float clamped = std::clamp(degrees, 0.0f, 45.0f);
    return std::clamp(static_cast<int>(std::nearbyint(clamped / 45.0f * 9.0f)), 0, 9);
}

// Measures the distance from the point to an inner box shrunk by the radius, which rounds the
// corners. For 24 by 5 with radius 2.5, the point (11, 0) is 1.5 away and inside, while (12, 2) is
// about 3.2 away and outside.
bool InsideCapsule(Vec2 point, float length, float thickness, float radius) {
    const float qx = std::abs(point.x) - (length / 2 - radius);
    const float qy = std::abs(point.y) - (thickness / 2 - radius);
    const float outside = glm::length(Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f))) + std::min(std::max(qx, qy), 0.0f);
    return radius >= outside;
}

Image MakeDotImage(Color fill, float degrees, std::optional<Color> ring) {
    const auto byte = [](float share) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255));
    };
    Image image(kDotPixels, kDotPixels);
    const float radians = degrees * 0.017453292f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    for (int y = 0; y < kDotPixels; ++y) {
        for (int x = 0; x < kDotPixels; ++x) {
            const float u = x - 31.5f;
            const float v = y - 31.5f;
            const float distance = std::sqrt(u * u + v * v);
            // Gives the disc a soft edge one pixel wide: full up to 29 from the centre, half at
            // 29.5, nothing from 30 on.
            const float coverage = std::clamp(30 - distance, 0.0f, 1.0f);
            if (coverage <= 0)
                continue;
            // Turns the sample point instead of the shape, so the capsule test can stay aligned to
            // the axes.
            const Vec2 turned = degrees != 0 ? Vec2(u * cosine + v * sine, v * cosine - u * sine) : Vec2(u, v);
            // Two capsules, the second with its coordinates swapped, form the plus. The glyph wins
            // over the ring, and the ring over the fill.
            const bool glyph = InsideCapsule(turned, 24, 5, 2.5f) || InsideCapsule({turned.y, turned.x}, 24, 5, 2.5f);
            const Color colour = glyph ? kGlyphColour : ring && distance > 30 - kRingPixels ? *ring : fill;
            image.At(x, y) = {byte(colour.r), byte(colour.g), byte(colour.b), byte(coverage)};
        }
    }
    return image;
}

} // namespace pin_look

// Images are drawn on first use and then shared, at most one for each of ten steps and two
// colours. Normal and active pins use the same colour and differ only in angle and scale.
const std::shared_ptr<const Texture>& PinSprites::Get(PinState state, float degrees) {
    const int step = pin_look::StepForAngle(degrees);
    const bool grey = state == PinState::Visited;
    std::shared_ptr<const Texture>& sprite = (grey ? visited : normal)[step];
    if (!sprite)
        sprite = std::make_shared<Texture>(pin_look::MakeDotImage(
            grey ? pin_look::kVisitedColour : pin_look::kNormalColour, pin_look::StepAngle(step)));
    return sprite;
}

void AnnotationPin::SetDotAlpha(float alpha) {
    dotAlpha = alpha;
    if (dot)
        dot->SetColor(dotBaseColour.WithAlpha(alpha));
}

bool AnnotationPin::UpdateScale() {
    const SceneObject* parent = Owner().Parent();
    if (!parent || !leader || !viewCamera)
        return false;
    const float distance = glm::distance(viewCamera->Owner().Position(), Owner().Position());
    // Growing with the distance keeps the pin about the same size on screen, until maxScale stops
    // it and farther pins look smaller.
    const float scale = std::min(distance * scalePerDistance * 0.5f, maxScale);
    const Vec3 parentScale = parent->LocalScale();
    // Dividing by the parent's scale cancels it: a scale of 0.2 under a part scaled by 2 becomes
    // 0.1. Only the direct parent is taken into account.
    Owner().SetLocalScale(Vec3(scale) / parentScale);
    leader->SetWidth(scale * leaderWidthShare);
    return true;
}

void AnnotationPin::OnStart() {
    if (!viewCamera)
        viewCamera = GetScene().FindComponent<Camera>();
    if (!leader)
        leader = Owner().GetComponent<LineRenderer>();
    if (!dot)
        dot = Owner().GetComponentInChildren<SpriteRenderer>();
    // The dot keeps the alpha it has: a pin that was made hidden and then singled out must not turn invisible when
    // it first runs, and a fade under way sets the alpha itself.
    if (dot) {
        dotBaseColour = dot->GetColor().WithAlpha(1);
        dotAlpha = dot->GetColor().a;
    }
    if (leader)
        leaderColour = leader->GetColor().WithAlpha(1);
    UpdateScale();
}

void AnnotationPin::OnUpdate() {
    // Copies the camera's rotation so that the flat sprite faces the viewer.
    if (viewCamera && dot)
        dot->Owner().SetRotation(viewCamera->Owner().Rotation());
    UpdateScale();
}

// Copies the tuning values only. The leader and dot handles of the source belong to its own
// object, so BuildPin or OnStart must find those of the copy.
std::shared_ptr<Component> AnnotationPin::Clone() const {
    auto copy = std::make_shared<AnnotationPin>();
    copy->scalePerDistance = scalePerDistance;
    copy->maxScale = maxScale;
    copy->leaderWidthShare = leaderWidthShare;
    return copy;
}

// The first call sets the look at once; later calls animate from the present angle and scale,
// unless the animator is inactive. BuildPin uses up that first call.
void PinDotAnimator::SetState(SpriteRenderer* target, PinState next) {
    if (!target || target->IsDestroyed())
        return;
    dot = target;
    if (std::exchange(initialised, true)) {
        running.Stop();
        if (IsActiveAndEnabled()) {
            running = StartRoutine(Animate(next));
            return;
        }
    }
    state = next;
    angle = pin_look::AngleForState(next);
    scale = pin_look::ScaleForState(next);
    Apply(next, angle, scale);
}

void PinDotAnimator::Apply(PinState shown, float degrees, float size) {
    if (!dot)
        return;
    dot->SetSprite(GetScene().Shared<PinSprites>().Get(shown, degrees), pin_look::kDotPixelsPerUnit);
    dot->Owner().SetLocalScale(Vec3(size));
}

Routine PinDotAnimator::Animate(PinState target) {
    // Starting from the present values keeps a change that interrupts another from jumping.
    const float fromAngle = angle;
    const float fromScale = scale;
    const float toAngle = pin_look::AngleForState(target);
    const float toScale = pin_look::ScaleForState(target);
    for (float elapsed = 0; elapsed < kDuration; elapsed += Time().deltaTime) {
        const float share = std::clamp(elapsed / kDuration, 0.0f, 1.0f);
        // Fast at first and slow at the end: half the time covers 0.875 of the way.
        const float eased = std::clamp(1 - std::pow(1 - share, 3.0f), 0.0f, 1.0f);
        angle = fromAngle + (toAngle - fromAngle) * eased;
        scale = fromScale + (toScale - fromScale) * eased;
        Apply(target, angle, scale);
        co_yield NextStep{};
    }
    // The loop ends before the share reaches 1, so the exact end values are set here.
    state = target;
    angle = toAngle;
    scale = toScale;
    Apply(target, angle, scale);
}

void ApplyLeaderColour(LineRenderer& leader, Color colour, float alpha) {
    leader.SetColor(colour.WithAlpha(std::clamp(alpha, 0.0f, 1.0f)));
}

namespace {

SpriteRenderer* DotOf(AnnotationPin& pin) {
    if (pin.dot)
        return pin.dot.Get();
    const SceneObject* child = pin.Owner().FindChild(pin_look::kDotName);
    return child ? child->GetComponent<SpriteRenderer>() : nullptr;
}

} // namespace

void SetPinState(AnnotationPin& pin, PinState state) {
    if (SpriteRenderer* dot = DotOf(pin)) {
        // The colour of the state is in the sprite image, so the tint is the same for every state
        // and only the alpha is carried over.
        dot->SetColor(pin_look::kGlyphColour.WithAlpha(std::clamp(dot->GetColor().a, 0.0f, 1.0f)));
        pin.dot = dot;
        pin.dotBaseColour = pin_look::kGlyphColour;
        PinDotAnimator* animator = pin.Owner().GetComponent<PinDotAnimator>();
        (animator ? *animator : pin.Owner().AddComponent<PinDotAnimator>()).SetState(dot, state);
    }
    const Color colour = pin_look::LeaderColourForState(state);
    // Stored for RevealPin and the fader, which repaint the leader from this value.
    pin.leaderColour = colour;
    if (pin.leader)
        ApplyLeaderColour(*pin.leader, colour, pin.leader->GetColor().a);
}

void SetPinState(SceneObject& pin, PinState state) {
    if (AnnotationPin* marker = pin.GetComponent<AnnotationPin>())
        SetPinState(*marker, state);
}

void BuildPin(SceneObject& object) {
    AnnotationPin* pin = object.GetComponent<AnnotationPin>();
    if (!pin)
        return;
    if (LineRenderer* leader = pin->leader ? pin->leader.Get() : object.GetComponentInChildren<LineRenderer>()) {
        pin->leader = leader;
        pin->leaderColour = pin_look::kNormalColour;
        leader->SetEnds({0, 0, 0}, {0, 0, pin_look::kLeaderLength});
        ApplyLeaderColour(*leader, pin_look::kNormalColour, leader->GetColor().a);
    }
    if (SpriteRenderer* dot = DotOf(*pin)) {
        dot->SetEnabled(true);
        dot->SetColor(pin_look::kGlyphColour);
        dot->SetSortingOrder(2);
        pin->dot = dot;
        pin->dotBaseColour = pin_look::kGlyphColour;
        dot->Owner().SetLocalPosition({0, 0, pin_look::kDotDistance});
        dot->Owner().SetLocalScale(Vec3(pin_look::ScaleForState(PinState::Normal)));
        if (SceneObject* extra = dot->Owner().FindChild(pin_look::kDotExtraName))
            extra->Destroy();
    }
    // Comes last, because it needs the dot and leader found above and gives the dot its first
    // sprite.
    SetPinState(*pin, PinState::Normal);
}

} // namespace soma

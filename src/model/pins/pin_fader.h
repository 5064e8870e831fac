// New pins fade in one slightly after the other, in the order they were made.
#pragma once

#include "model/pins/pin_marker.h"

#include <span>

namespace soma {

class IPinFader {
public:
    virtual ~IPinFader() = default;

    // Makes the pins transparent, then raises each one's alpha over `duration`, the last starting `stagger` seconds
    // after the first. A fade under way stops where it stands.
    virtual void AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) = 0;
};

// What a fade remembers of one pin.
struct PinFadeRecord {
    Handle<AnnotationPin> pin;
    Handle<SpriteRenderer> dot;
    Color dotColour;
    Handle<LineRenderer> leader;
    Color leaderColour;
};

// On an object of its own, whose routines run the fades. With that object inactive, pins show at once.
class PinFader final : public Component, public IPinFader {
public:
    void AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) override;
    void ShowImmediately(std::span<SceneObject* const> pins);
    // Makes the pin transparent and remembers its colours; none for an object that is no pin.
    static std::optional<PinFadeRecord> CapturePin(SceneObject& pin);

private:
    Routine Fade(std::vector<Handle<SceneObject>> pins, float stagger, float duration);

    RoutineHandle running;
};

} // namespace soma

// Moves and resizes one element from its origin, the box it had when it was attached, to a target box over a
// duration on the frame clock. Every play starts again from the origin, not from where the last one stopped. The
// element is placed by its left and top inside its parent, so the document positions it absolutely; before its first
// layout the origin is taken after the next one, and a play waits for it. It holds the element weakly. Main thread
// only; its owner holds it, and the animation stops with it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/geometry.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <functional>
#include <optional>

namespace soma {

// A box inside the parent's padding box, in style pixels.
struct ElementBox {
    Vec2 position{};
    Vec2 size{};
    bool operator==(const ElementBox&) const = default;
};

class ElementBoxTween {
public:
    static constexpr Seconds kDefaultDuration{1.0};

    explicit ElementBoxTween(Seconds duration = kDefaultDuration) : duration(duration) {}

    void Attach(ui::Element* element);
    void SetTarget(ElementBox box) { target = box; }
    // From the origin to the target; `finished` runs once the target is reached, not when a later play takes over.
    void Play(std::function<void()> finished = {});
    // Stops where it is.
    void Stop();
    bool IsPlaying() const { return static_cast<bool>(running) || playWaiting; }
    const std::optional<ElementBox>& Origin() const { return origin; }
    ElementBox Target() const { return target; }
    ui::Element* Element() const { return element.Get(); }

    Seconds duration;

private:
    bool TakeOrigin();
    void Run(std::function<void()> finished);
    void Apply(const ElementBox& box);

    Handle<ui::Element> element;
    std::optional<ElementBox> origin;
    ElementBox target{};
    Connection running;
    // For the first layout: to take the origin, or to take it and play.
    ui::ScheduledItem waiting;
    bool playWaiting = false;
};

} // namespace soma

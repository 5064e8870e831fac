// What the element tree keeps for the system that is no concern of views. Private to the UI engine.
#pragma once

#include "engine/ui/element.h"
#include "engine/ui/style/properties.h"

#include <yoga/Yoga.h>

namespace soma::ui {

struct ScheduledState {
    Handle<Element> element;
    UiSystem* listedIn = nullptr; // The system whose list of schedules holds it.
    std::function<void()> action;
    Seconds delay{};
    std::optional<Seconds> interval;
    std::optional<Seconds> due; // Unset until it is counted from the system's clock.
    bool paused = false;
    bool finished = false;
    bool armed = false;   // A delay of 0 waits for the layout that follows its arming.
    bool started = false; // It has run at least once.
};

struct Transition {
    const AnimatedProperty* property = nullptr;
    AnimatedValue from;
    AnimatedValue to;
    Seconds start{};
    float duration = 0;
    TransitionSpec::Easing easing = TransitionSpec::Easing::Ease;
};

// The element's Yoga node, freed with it.
struct LayoutNode {
    YGNodeRef node;

    explicit LayoutNode(YGConfigConstRef config) : node(YGNodeNewWithConfig(config)) {}
    ~LayoutNode() { YGNodeFree(node); }
    LayoutNode(const LayoutNode&) = delete;
};

// The Yoga configuration that every node shares: the web's defaults, without its rounding to whole pixels, which the
// system does against the display scale instead.
YGConfigRef SharedLayoutConfig();

// Gives the layout code the element's protected parts.
struct LayoutAccess {
    static bool HasMeasure(const Element& element) { return element.HasMeasure(); }
    static Vec2 Measure(Element& element, float width, MeasureMode widthMode, float height, MeasureMode heightMode) {
        return element.Measure(width, widthMode, height, heightMode);
    }
    static Vec2 ChildOffset(const Element& element) { return element.ChildOffset(); }
    static void OnLayout(Element& element) { element.OnLayout(); }
    static void OnStyleResolved(Element& element) { element.OnStyleResolved(); }
    static void PaintContent(Element& element, Canvas& canvas, const PaintInfo& info) {
        element.PaintContent(canvas, info);
    }
    static void PaintOverChildren(Element& element, Canvas& canvas, const PaintInfo& info) {
        element.PaintOverChildren(canvas, info);
    }
    static bool HandleDefault(Element& element, Event& event) { return element.HandleDefault(event); }
    // Sets or clears the measure function as the element gains or loses children.
    static void SyncMeasure(Element& element);
    // Gives the element's node the least width that its content asks as a row's item, where its style sets none.
    static void SyncAutomaticMinimum(Element& element);
};

} // namespace soma::ui

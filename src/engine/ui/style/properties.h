// The properties that a style sheet may set, each with the parser that writes it into a ComputedStyle, and the ones
// that a transition can animate.
#pragma once

#include "engine/ui/style/computed_style.h"

#include <array>
#include <optional>
#include <string_view>

namespace soma::ui {

// Whether the name is that of a property or shorthand we know.
bool IsKnownProperty(std::string_view name);

// Writes the value into the style; false when the property is unknown or the value is not one it takes.
bool ApplyProperty(ComputedStyle& style, std::string_view name, std::string_view value);

// Starts a child's style: what a child inherits from its parent, and the initial value of everything else.
ComputedStyle InitialStyleUnder(const ComputedStyle* parent);

// Whether the change from one style to the other can move or resize anything.
bool AffectsLayout(const ComputedStyle& before, const ComputedStyle& after);
// Whether it can change the place or size of what the element and its children paint.
bool AffectsSubtreeBounds(const ComputedStyle& before, const ComputedStyle& after);

// A property's value as numbers, for a transition to interpolate. Two values interpolate when their units match.
struct AnimatedValue {
    std::array<float, 4> numbers{};
    int unit = 0;
    bool operator==(const AnimatedValue&) const = default;
};

struct AnimatedProperty {
    std::string_view name;
    AnimatedValue (*get)(const ComputedStyle&);
    void (*set)(ComputedStyle&, const AnimatedValue&);
    bool affectsLayout;
};

std::span<const AnimatedProperty> AnimatedProperties();
AnimatedValue Interpolate(const AnimatedValue& from, const AnimatedValue& to, float t);
// The eased progress of a transition at the linear progress t.
float Ease(TransitionSpec::Easing easing, float t);

} // namespace soma::ui

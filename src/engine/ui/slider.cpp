/*
 * Keeps a number within a range and shows it as a fill and a thumb placed by percentages on a
 * track. Pointer and keyboard input go through SetValue, which sends a ChangeEvent, while range
 * changes and attributes take the silent SetValueWithoutNotify. Both clamp the number and then
 * call ShowValue, so the parts always follow the stored value.
 */
#include "engine/ui/slider.h"

#include "engine/ui/style/style_values.h"

namespace soma::ui {

Slider::Slider() {
    SetFocusable(true);
    auto rail = std::make_shared<Element>();
    rail->AddClass("slider-track");
    // The three pointers do not own their elements: the rail added as a part below keeps them
    // alive. They must be set before ShowValue runs.
    track = rail.get();
    fill = &rail->Add<Element>();
    fill->AddClass("slider-fill");
    thumb = &rail->Add<Element>();
    thumb->AddClass("slider-thumb");
    // Taken out of the flow, so that the thumb can lie over the fill at its own percentage.
    thumb->SetInlineStyle("position", "absolute");
    AddPart(rail);
    ShowValue();
}

void Slider::SetRange(float from, float to) {
    // The ends may come in either order: 10 and 0 give the range 0 to 10.
    low = std::min(from, to);
    high = std::max(from, to);
    SetValueWithoutNotify(value);
}

void Slider::SetValue(float number) {
    const float before = value;
    SetValueWithoutNotify(number);
    // Compares after clamping, so an arrow key pressed at an end sends nothing.
    if (value != before) {
        ChangeEvent<float> change;
        change.previousValue = before;
        change.newValue = value;
        Send(change);
    }
}

void Slider::SetValueWithoutNotify(float number) {
    // NaN and the infinities become the low end.
    value = std::isfinite(number) ? std::clamp(number, low, high) : low;
    ShowValue();
}

void Slider::ShowValue() {
    // An empty range shows as 0 instead of dividing by zero; 5 in a range from 0 to 20 shows at
    // 25%.
    const float fraction = high > low ? (value - low) / (high - low) : 0;
    fill->SetInlineStyle("width", fmt::format("{}%", fraction * 100));
    thumb->SetInlineStyle("left", fmt::format("{}%", fraction * 100));
}

float Slider::ValueAt(Vec2 position) const {
    const Rect bound = track->WorldBound();
    // Written so that a NaN width is caught too; without a laid out track the value stays as it
    // is.
    if (!(bound.width > 0))
        return value;
    return low + Clamp01((position.x - bound.x) / bound.width) * (high - low);
}

bool Slider::SetAttribute(std::string_view attribute, std::string_view text) {
    const auto number = ParseNumber(text);
    if (attribute == "low" && number) {
        // An end pushed past the other takes it along: low 5 on the range 0 to 1 gives 5 to 5, and
        // high 10 then gives 5 to 10. A value is clamped to the range of that moment, so the ends
        // are to be set before it.
        SetRange(*number, std::max(*number, high));
    } else if (attribute == "high" && number) {
        SetRange(std::min(low, *number), *number);
    } else if (attribute == "value" && number) {
        SetValueWithoutNotify(*number);
    } else if (attribute == "step" && number && *number > 0) {
        step = *number;
    } else {
        return Element::SetAttribute(attribute, text);
    }
    return true;
}

bool Slider::HandleDefault(Event& event) {
    if (const auto* down = dynamic_cast<const PointerDownEvent*>(&event)) {
        dragging = down->pointerId;
        // Captured so that the drag goes on when the pointer leaves the slider.
        CapturePointer(down->pointerId);
        SetValue(ValueAt(down->position));
        return true;
    }
    if (const auto* move = dynamic_cast<const PointerMoveEvent*>(&event)) {
        // An empty optional equals no pointer, so this also turns away moves without a press.
        if (dragging != move->pointerId)
            return false;
        SetValue(ValueAt(move->position));
        return true;
    }
    if (const auto* up = dynamic_cast<const PointerEvent*>(&event);
        up && dragging == up->pointerId &&
        (dynamic_cast<const PointerUpEvent*>(&event) || dynamic_cast<const PointerCancelEvent*>(&event))) {
        dragging.reset();
        ReleasePointer(up->pointerId);
        return true;
    }
    if (const auto* key = dynamic_cast<const KeyDownEvent*>(&event)) {
        const float stride = step.value_or((high - low) / 100);
        switch (key->key) {
        case Key::Left:
        case Key::Down:
            SetValue(value - stride);
            return true;
        case Key::Right:
        case Key::Up:
            SetValue(value + stride);
            return true;
        case Key::Home:
            SetValue(low);
            return true;
        case Key::End:
            SetValue(high);
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace soma::ui

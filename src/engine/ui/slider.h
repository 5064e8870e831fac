// A value between two ends, set by dragging along a track or by the arrow keys. Its parts are a track holding a fill
// and a thumb (classes "slider-track", "slider-fill", "slider-thumb"), placed by percentages.
#pragma once

#include "engine/ui/element.h"

namespace soma::ui {

class Slider final : public Element {
public:
    Slider();
    std::string_view TypeName() const override { return "Slider"; }

    float Low() const { return low; }
    float High() const { return high; }
    void SetRange(float low, float high);
    float Value() const { return value; }
    // Clamped to the range; raises ChangeEvent<float> when the value changes.
    void SetValue(float number);
    void SetValueWithoutNotify(float number);
    // What an arrow key moves it by; by default a hundredth of the range.
    void SetStep(float number) { step = number; }

public:
    bool SetAttribute(std::string_view attribute, std::string_view text) override;

protected:
    bool HandleDefault(Event& event) override;

private:
    void ShowValue();
    float ValueAt(Vec2 position) const;

    float low = 0;
    float high = 1;
    float value = 0;
    std::optional<float> step;
    std::optional<int> dragging;
    Element* track;
    Element* fill;
    Element* thumb;
};

} // namespace soma::ui

#include "ui/element_cross_fader.h"

#include "ui/frame_tween.h"

#include <charconv>

namespace soma {
namespace {

// What was set last counts, before the next restyle takes it in.
float OpacityOf(const ui::Element& element) {
    if (const std::optional<std::string> inline_ = element.InlineStyle("opacity")) {
        float value = 1;
        const auto [end, error] = std::from_chars(inline_->data(), inline_->data() + inline_->size(), value);
        if (error == std::errc())
            return value;
    }
    return element.Style().opacity;
}

void SetOpacityOf(const Handle<ui::Element>& element, float opacity) {
    if (ui::Element* target = element.Get())
        target->SetOpacity(opacity);
}

} // namespace

ElementCrossFader::ElementCrossFader(ui::Element* first, ui::Element* second, Seconds duration) : duration(duration) {
    Attach(first, second);
}

void ElementCrossFader::Attach(ui::Element* newFirst, ui::Element* newSecond) {
    fades.clear();
    first = Handle<ui::Element>(newFirst);
    second = Handle<ui::Element>(newSecond);
}

void ElementCrossFader::ShowSecondNow() {
    SetOpacityOf(first, 0);
    SetOpacityOf(second, 1);
}

void ElementCrossFader::ShowFirstNow() {
    SetOpacityOf(first, 1);
    SetOpacityOf(second, 0);
}

void ElementCrossFader::FadeToSecond() {
    Fade(first, 0);
    Fade(second, 1);
}

void ElementCrossFader::FadeToFirst() {
    Fade(first, 1);
    Fade(second, 0);
}

// Each fade runs on its own, beside the earlier ones, and ends by dropping itself.
void ElementCrossFader::Fade(const Handle<ui::Element>& element, float target) {
    const ui::Element* faded = element.Get();
    if (!faded)
        return;
    const float start = OpacityOf(*faded);
    fades.emplace_back();
    const auto self = std::prev(fades.end());
    RunFrameTween(
        *self, duration,
        [element, start, target](float share) {
            // Gone while it faded: the fade changes nothing more.
            SetOpacityOf(element, share >= 1 ? target : start + (target - start) * share);
        },
        [this, self] { fades.erase(self); });
}

} // namespace soma

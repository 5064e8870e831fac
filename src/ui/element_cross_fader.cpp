#include "ui/element_cross_fader.h"

#include "engine/core/main_loop.h"

#include <algorithm>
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

void ElementCrossFader::Fade(const Handle<ui::Element>& element, float target) {
    const ui::Element* faded = element.Get();
    MainLoop* loop = MainLoop::Find();
    if (!faded)
        return;
    if (!loop || duration <= Seconds(0)) {
        SetOpacityOf(element, target);
        return;
    }
    const float start = OpacityOf(*faded);
    fades.emplace_back();
    const auto self = std::prev(fades.end());
    *self = loop->On(FramePhase::Update, [this, loop, self, element, start, target, progress = 0.0]() mutable {
        // Gone while it faded: the fade ends, and changes nothing more.
        if (!element) {
            fades.erase(self);
            return;
        }
        progress += loop->Time().deltaTime / duration.count();
        if (progress < 1) {
            element->SetOpacity(start + (target - start) * static_cast<float>(std::clamp(progress, 0.0, 1.0)));
            return;
        }
        element->SetOpacity(target);
        // Erasing the connection drops this handler: nothing after it.
        fades.erase(self);
    });
}

} // namespace soma

#include "ui/element_fader.h"

#include "engine/core/main_loop.h"

#include <algorithm>

namespace soma {
namespace {

// What was set last counts at once, before the next restyle takes it in.
bool IsDisplayedNow(const ui::Element& element) {
    if (const std::optional<std::string> display = element.InlineStyle("display"))
        return *display != "none" && (!element.Parent() || element.Parent()->IsDisplayed());
    return element.IsDisplayed();
}

} // namespace

ElementFader::ElementFader(ui::Element* target, Seconds duration) : duration(duration) {
    Attach(target);
}

void ElementFader::Attach(ui::Element* target) {
    Stop();
    element = Handle<ui::Element>(target);
    if (target && !IsDisplayedNow(*target))
        target->SetOpacity(0);
}

bool ElementFader::IsShown() const {
    const ui::Element* target = element.Get();
    return target && IsDisplayedNow(*target) && !hiding;
}

void ElementFader::Stop() {
    running = {};
    fading = false;
    hiding = false;
}

void ElementFader::Show() {
    ui::Element* target = element.Get();
    if (!target)
        return;
    Stop();
    target->SetDisplayed(true);
    // Both fades start from a fixed opacity, not from where an interrupted one stopped.
    Fade(0, 1, {});
}

void ElementFader::Hide() {
    ui::Element* target = element.Get();
    if (!target)
        return;
    Stop();
    if (!IsDisplayedNow(*target)) {
        target->SetOpacity(0);
        return;
    }
    hiding = true;
    Fade(1, 0, [this] {
        hiding = false;
        if (ui::Element* faded = element.Get())
            faded->SetDisplayed(false);
    });
}

void ElementFader::Fade(float from, float to, std::function<void()> done) {
    ui::Element* target = element.Get();
    MainLoop* loop = MainLoop::Find();
    target->SetOpacity(from);
    if (!loop || duration <= Seconds(0)) {
        target->SetOpacity(to);
        if (done)
            done();
        return;
    }
    fading = true;
    running = loop->On(FramePhase::Update, [this, loop, from, to, elapsed = 0.0, done = std::move(done)]() mutable {
        ui::Element* faded = element.Get();
        if (!faded) {
            Stop();
            return;
        }
        elapsed += loop->Time().deltaTime;
        const float t = static_cast<float>(std::clamp(elapsed / duration.count(), 0.0, 1.0));
        faded->SetOpacity(from + (to - from) * t);
        if (t < 1)
            return;
        // The handler goes with the connection: what it needs is taken first.
        std::function<void()> finish = std::move(done);
        running = {};
        fading = false;
        if (finish)
            finish();
    });
}

} // namespace soma

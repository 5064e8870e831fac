/*
 * Keeps an on/off state and shows it on up to three elements. SetState switches the two state
 * elements at once and either paints the graphic directly or starts a handler that mixes the
 * colour frame by frame. The last painted colour is remembered, so a change in mid-fade starts
 * from what is on view.
 */
#include "ui/switch_visual.h"

#include "engine/core/main_loop.h"
#include "services/analytics/event_reporter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace soma {
namespace {

std::string Hex(Color colour) {
    // Channels outside 0 to 1 are clamped to keep two digits each; 202/255 becomes "ca".
    const auto byte = [](float channel) {
        return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
    };
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
}

Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace

SwitchVisual::SwitchVisual(IEventReporter* reporter, std::string reportName)
    : reporter(reporter), reportName(std::move(reportName)) {}

void SwitchVisual::Attach(ui::Element* newGraphic, ui::Element* newOn, ui::Element* newOff) {
    running = {};
    graphic = Handle<ui::Element>(newGraphic);
    onElement = Handle<ui::Element>(newOn);
    offElement = Handle<ui::Element>(newOff);
    if (initialised) {
        // Forgetting the colour makes the new graphic take its colour without a fade, and clearing
        // `initialised` keeps this repeat of the state out of the reports.
        shown.reset();
        const bool on = state;
        initialised = false;
        SetState(on);
    }
}

void SwitchVisual::Paint(Color colour) {
    shown = colour;
    if (ui::Element* element = graphic.Get())
        element->SetInlineStyle("background-color", Hex(colour));
}

void SwitchVisual::SetState(bool on) {
    if (initialised && on != state && reporter)
        reporter->ReportToggle(reportName, on);
    state = on;
    initialised = true;
    if (ui::Element* element = onElement.Get())
        element->SetDisplayed(on);
    if (ui::Element* element = offElement.Get())
        element->SetDisplayed(!on);
    ui::Element* element = graphic.Get();
    if (!element)
        return;
    // The old fade must end first, or two handlers would paint in the same frame.
    running = {};
    const Color target = on ? onColour : offColour;
    MainLoop* loop = MainLoop::Find();
    // The first look, and a switch that is not shown, take the colour at once.
    if (!shown || fadeDuration <= Seconds(0) || !loop || !element->IsDisplayed()) {
        Paint(target);
        return;
    }
    running = loop->On(FramePhase::Update, [this, loop, from = *shown, target, elapsed = 0.0]() mutable {
        elapsed += loop->Time().deltaTime;
        const float t = static_cast<float>(std::clamp(elapsed / fadeDuration.count(), 0.0, 1.0));
        // With the default colours and duration, 0.125 seconds into switching off gives t = 0.25
        // and moves red from 0.52 to about 0.588.
        Paint(Mix(from, target, t));
        if (t >= 1)
            running = {}; // Nothing of the handler is used after this.
    });
}

} // namespace soma

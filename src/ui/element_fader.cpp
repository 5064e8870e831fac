/*
 * Runs one opacity fade at a time and keeps two flags beside it, so that callers can tell an
 * element that is shown from one still on its way out. Show() displays the element before its
 * fade, while Hide() takes it out of the layout only after its own.
 */
#include "ui/element_fader.h"

#include "ui/frame_tween.h"

namespace soma {
namespace {

// What was set last counts at once, before the next restyle takes it in.
bool IsDisplayedNow(const ui::Element& element) {
    // An inline value speaks for the element alone, so the parent is asked too: a displayed
    // element in a hidden parent is not displayed.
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
    // A dropped fade never reaches its end callback, so the flags it would have cleared are
    // cleared here.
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
    // Set after Stop(), which would clear it. From here IsShown() is false, though the element
    // stays visible until the fade ends.
    hiding = true;
    Fade(1, 0, [this] {
        hiding = false;
        if (ui::Element* faded = element.Get())
            faded->SetDisplayed(false);
    });
}

void ElementFader::Fade(float from, float to, std::function<void()> done) {
    fading = true;
    RunFrameTween(
        running, duration,
        [this, from, to](float share) {
            if (ui::Element* faded = element.Get())
                faded->SetOpacity(from + (to - from) * share);
        },
        [this, done = std::move(done)] {
            // Cleared before `done` runs, so that `done` already finds the fade over. Hiding at a
            // share of 0.25 gives opacity 0.75.
            fading = false;
            if (done)
                done();
        });
}

} // namespace soma

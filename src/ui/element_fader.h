// Shows and hides an element by fading its opacity on the frame clock: showing displays it and fades in from 0,
// hiding fades out from 1 and then takes it out of the layout. A new Show or Hide stops the fade in progress. An
// element that is not displayed is hidden at once, without a fade. It holds the element weakly. Main thread only; its
// owner holds it, and the fade stops with it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

namespace soma {

class ElementFader {
public:
    static constexpr Seconds kDefaultDuration{0.1};

    explicit ElementFader(ui::Element* element = nullptr, Seconds duration = kDefaultDuration);

    // Another element; a hidden one starts at opacity 0.
    void Attach(ui::Element* element);
    void Show();
    void Hide();
    // Displayed, and not on its way out.
    bool IsShown() const;
    bool IsFading() const { return fading; }
    ui::Element* Element() const { return element.Get(); }

    Seconds duration;

private:
    // From one opacity to the other over the duration, by the frames' scaled time; then `done`.
    void Fade(float from, float to, std::function<void()> done);
    void Stop();

    Handle<ui::Element> element;
    Connection running;
    bool fading = false;
    bool hiding = false;
};

} // namespace soma

// The look of an on/off switch: an element shown while on and another while off, and the background of a third that
// fades from the colour it shows to the on or the off colour. Every change of state after the first is reported; the
// first only sets the look. It holds the elements weakly. Main thread only; its owner holds it, and the fade stops
// with it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/color.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <string>

namespace soma {

class IEventReporter;

class SwitchVisual {
public:
    static constexpr Seconds kDefaultFade{0.5};
    // The palette's soft green and its 202/255 grey, for a switch whose colours its owner does not choose.
    static constexpr Color kOnColour{0.52f, 0.82f, 0.65f, 1};
    static constexpr Color kOffColour{202 / 255.0f, 202 / 255.0f, 202 / 255.0f, 1};
    static constexpr std::string_view kReportName = "switch";

    explicit SwitchVisual(IEventReporter* reporter, std::string reportName = std::string(kReportName));

    // Any of them may be null.
    void Attach(ui::Element* graphic, ui::Element* onElement = nullptr, ui::Element* offElement = nullptr);
    void SetState(bool on);
    bool State() const { return state; }
    // The colour the graphic shows now, none before the first state.
    std::optional<Color> Shown() const { return shown; }
    bool IsFading() const { return static_cast<bool>(running); }

    Color onColour = kOnColour;
    Color offColour = kOffColour;
    Seconds fadeDuration = kDefaultFade;

private:
    void Paint(Color colour);

    IEventReporter* reporter;
    std::string reportName;
    Handle<ui::Element> graphic;
    Handle<ui::Element> onElement;
    Handle<ui::Element> offElement;
    std::optional<Color> shown;
    bool initialised = false;
    bool state = false;
    Connection running;
};

} // namespace soma

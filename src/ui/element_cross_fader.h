// Cross-fades two elements, such as the two icons of a button of two states, by their opacities on the frame clock.
// Each fade starts from the opacity its element has when it starts; a fade that an earlier one is still running on
// does not stop it, and the one that ends last sets the final opacity. An element that goes while it fades ends its
// fade without further changes. It holds both elements weakly. Main thread only; its owner holds it, and the fades
// stop with it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <list>

namespace soma {

class ElementCrossFader {
public:
    static constexpr Seconds kDefaultDuration{0.5};

    explicit ElementCrossFader(ui::Element* first = nullptr, ui::Element* second = nullptr,
                               Seconds duration = kDefaultDuration);

    void Attach(ui::Element* first, ui::Element* second);
    void FadeToSecond();
    void FadeToFirst();
    // The first hidden and the second shown, at once; the fades in progress go on.
    void ShowSecondNow();
    // The other way round.
    void ShowFirstNow();
    bool IsFading() const { return !fades.empty(); }
    ui::Element* First() const { return first.Get(); }
    ui::Element* Second() const { return second.Get(); }

    Seconds duration;

private:
    void Fade(const Handle<ui::Element>& element, float target);

    Handle<ui::Element> first;
    Handle<ui::Element> second;
    std::list<Connection> fades;
};

} // namespace soma

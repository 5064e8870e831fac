// Whether a flow leads the user through the viewer: the gesture guide, a quiz on the model, the tutorial. The screens
// that run such a flow switch it; the viewer's view reduces its chrome while it is on.
#pragma once

#include "engine/core/signal.h"

namespace soma {

// One for the program, bound in the container so that it starts off with every start of the program. Main thread
// only; `changed` runs its handlers at once, in the order they connected.
class GuidedModeFlag {
public:
    bool IsGuided() const { return guided; }
    // Raises `changed` only when the value differs; handlers read the new value.
    void SetGuidedMode(bool value);

    Signal<bool> changed;

private:
    bool guided = false;
};

} // namespace soma

// What the tips panel is opened with. The navigation gives it one when the user comes back to the panel.
#pragma once

namespace soma {

class TipsPanelView;

struct TipsPanelArgs {
    // The user came back to the panel through the back stack, rather than opening it.
    bool returning = false;
};

} // namespace soma

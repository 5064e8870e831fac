// What the viewer screen keeps from one visit to the next within a run of the program. The container owns one, so a
// new run starts without it; main thread only.
#pragma once

#include "services/settings/prefs_flags.h"

namespace soma {

struct ViewerVisitMemory {
    // A layer change was refused while the layers panel was open: the next entry opens the panel again.
    OneShotFlag reopenLayersPanel;
};

} // namespace soma

// What the home screen keeps while the program runs, so that building it again for another shape of the window goes on
// where the user was: their choices of this run and the walkthrough's step. The container owns one; main thread only.
#pragma once

namespace soma {

struct HomeRunState {
    // The user changed a choice in this run, so the stored choices are theirs even before the walkthrough ends.
    bool choicesMade = false;
    int walkthroughStep = 0;
    bool regionChosen = false;
    bool layerCardTouched = false;
};

} // namespace soma

// What the profile screen shows of the saved quiz results. The quiz records store provides it; without one the profile
// counts none.
#pragma once

#include "ui/navigation.h"

namespace soma {

class IProfileQuizResults {
public:
    virtual ~IProfileQuizResults() = default;

    // How many results are saved.
    virtual int CountResults() const = 0;
    // What opens the results screen: on the newest result and its score, or on an empty score when none is saved.
    virtual ScreenArgs NewestResultsArgs() const = 0;
};

} // namespace soma

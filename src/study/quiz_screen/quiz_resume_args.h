// What opens the quiz screen on a saved run rather than on a new request: the run's id. The home screen's continue
// card and the content-loading screen hand it over.
#pragma once

#include <string>

namespace soma {

struct QuizResumeArgs {
    std::string progressId;
};

} // namespace soma

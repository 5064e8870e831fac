// What the quiz screen is opened with: a saved run to go on with, or a new quiz; with neither it quizzes the
// selection. The viewer, the home screen, the content-loading screen and the results open it.
#pragma once

#include "services/records/quiz_request.h"

namespace soma {

class QuizView;

struct QuizArgs {
    // The id of a saved run to resume; blank for a new run.
    std::string resumeProgressId;
    // The new run's quiz, when no run is resumed.
    std::optional<QuizRequest> request;
};

} // namespace soma

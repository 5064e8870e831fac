// What the results screen is opened with: the quiz that ended, or the latest stored result when the profile opens it.
#pragma once

#include "services/records/quiz_request.h"
#include "study/quiz/quiz_records.h"

namespace soma {

class QuizResultsView;

// Who opened the results, which decides where closing them leads and which tab is marked.
enum class QuizResultsOrigin { QuizEnded, Profile };

struct QuizResultsArgs {
    QuizScore score;
    // The quiz that ended, which the screen can repeat; its part states show the model as the quiz found it.
    std::optional<QuizRequest> request;
    // The model as the quiz found it, where no request carries it.
    std::optional<PartSetSnapshot> partStates;
    // The stored result shown; without a request, its structures make the quiz to repeat.
    std::optional<QuizResult> result;
    // How many questions were answered, where a quiz finished early left some; the stored result's answers without it.
    std::optional<int> answered;
    QuizResultsOrigin origin = QuizResultsOrigin::QuizEnded;
};

} // namespace soma

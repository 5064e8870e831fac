// What the home screen shows of the quiz run that the user can continue.
#pragma once

#include "study/quiz/quiz_records.h"

namespace soma {

class ILocalizationService;

struct QuizProgressCard {
    static constexpr std::string_view kDefaultTitleKey = "study.card.title";
    static constexpr std::string_view kDefaultTitle = "Quiz";
    // {0} answered of {1}.
    static constexpr std::string_view kProgressKey = "study.card.progress";
    static constexpr std::string_view kProgressFormat = "{0} of {1} answered";
    static constexpr std::string_view kPointsKey = "study.card.points";
    static constexpr std::string_view kPointsFormat = "{0} points";

    // The run's; what the card resumes.
    std::string progressId;
    std::string title;
    std::string progressText;
    // Answered over total; 0 for a run without questions.
    float fraction = 0;
    std::string pointsText;
    std::string timeText;

    // Answered is held within 0 … the run's total, and negative counts read as 0.
    static QuizProgressCard From(const QuizProgress& run, ILocalizationService* localization);
};

} // namespace soma

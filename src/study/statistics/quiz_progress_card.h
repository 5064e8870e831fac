// What the home screen shows of the quiz run that the user can continue.
#pragma once

#include "services/localization/text_key.h"
#include "study/quiz/quiz_records.h"

namespace soma {

class ILocalizationService;

struct QuizProgressCard {
    static constexpr TextKey kDefaultTitleKey = "study.card.title"_text;
    // {0} answered of {1}.
    static constexpr TextKey kProgressKey = "study.card.progress"_text;
    static constexpr TextKey kPointsKey = "study.card.points"_text;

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

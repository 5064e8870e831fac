#include "study/statistics/quiz_progress_card.h"

#include "engine/text/text.h"
#include "study/results/score_texts.h"

#include <fmt/args.h>

#include <algorithm>

namespace soma {
namespace {

// A localised format whose placeholders are numbered; one that does not fit its arguments gives the built-in one.
std::string FormatNumbered(ILocalizationService* localization, std::string_view key, std::string_view fallback,
                           std::initializer_list<int> values) {
    const std::string format = score_texts::LocalizeOrFallback(localization, key, fallback);
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    for (const int value : values)
        arguments.push_back(value);
    try {
        return fmt::vformat(format, arguments);
    } catch (const fmt::format_error&) {
        return fmt::vformat(fallback, arguments);
    }
}

} // namespace

QuizProgressCard QuizProgressCard::From(const QuizProgress& run, ILocalizationService* localization) {
    const int total = std::max(run.TotalQuestions(), 0);
    const int answered = std::clamp(run.answered, 0, total);
    QuizProgressCard card;
    card.progressId = run.id;
    card.title = text::IsBlank(run.config.scope.title)
                     ? score_texts::LocalizeOrFallback(localization, kDefaultTitleKey, kDefaultTitle)
                     : run.config.scope.title;
    card.progressText = FormatNumbered(localization, kProgressKey, kProgressFormat, {answered, total});
    card.fraction = total == 0 ? 0.0f : static_cast<float>(answered) / static_cast<float>(total);
    card.pointsText = FormatNumbered(localization, kPointsKey, kPointsFormat, {std::max(run.points, 0)});
    card.timeText = score_texts::FormatMinutesSeconds(run.seconds);
    return card;
}

} // namespace soma

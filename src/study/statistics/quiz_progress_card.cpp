/*
 * Turns a stored quiz run into the finished strings and the fraction a card shows. From bounds the
 * counts first and derives the progress text and the fraction from the same bounded pair, so the
 * two agree.
 */
#include "study/statistics/quiz_progress_card.h"

#include "engine/text/text.h"
#include "study/results/score_texts.h"
#include "ui/texts.h"

#include <fmt/args.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace soma {
namespace {

// A localised format whose placeholders are numbered; one that does not fit its arguments gives the numbers alone.
std::string FormatNumbered(ILocalizationService* localization, TextKey key, std::initializer_list<int> values) {
    // The translated format is known only at run time, so the arguments are gathered in a dynamic
    // store.
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    for (const int value : values)
        arguments.push_back(value);
    try {
        return fmt::vformat(Tr(localization, key), arguments);
    } catch (const fmt::format_error&) {
        // Answered 3 of 10 then reads "3 / 10".
        return fmt::format("{}", fmt::join(values, " / "));
    }
}

} // namespace

QuizProgressCard QuizProgressCard::From(const QuizProgress& run, ILocalizationService* localization) {
    // The total is raised to 0 before it serves as the upper bound below, because std::clamp needs
    // a low bound that is not above the high one.
    const int total = std::max(run.TotalQuestions(), 0);
    const int answered = std::clamp(run.answered, 0, total);
    QuizProgressCard card;
    card.progressId = run.id;
    card.title = text::IsBlank(run.config.scope.title)
                     ? Tr(localization, kDefaultTitleKey)
                     : score_texts::LocalizedTitle(localization, run.config.scope.title);
    card.progressText = FormatNumbered(localization, kProgressKey, {answered, total});
    card.fraction = total == 0 ? 0.0f : static_cast<float>(answered) / static_cast<float>(total);
    card.pointsText = TrCount(localization, kPointsKey, std::max(run.points, 0));
    card.timeText = score_texts::FormatMinutesSeconds(run.seconds);
    return card;
}

} // namespace soma

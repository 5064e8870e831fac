/*
 * Keeps a pool of usable phrases for each score band and draws one at random for a percentage. The
 * pools are filled on construction and again whenever the language signal fires. A pick that meets
 * an empty pool refills them all once before it settles for the general phrase and a warning.
 */
#include "study/quiz/score_feedback_phrases.h"

#include "engine/core/random.h"
#include "services/localization/localization_service.h"
#include "ui/texts.h"

#include <cmath>

namespace soma {

ScoreFeedbackPhrases::ScoreFeedbackPhrases(ILocalizationService& localization, ILogService& log, Random& random)
    : localization(localization), log(log), random(random) {
    Reload();
    reloading = localization.languageChanged.Connect([this] { Reload(); });
}

std::string ScoreFeedbackPhrases::PhraseKey(const Band& band, int number) {
    return fmt::format("{}{}", band.keyPrefix, number);
}

bool ScoreFeedbackPhrases::IsUsable(std::string_view phrase, std::string_view key) const {
    if (text::IsBlank(phrase))
        return false;
    const std::string_view trimmed = text::Trim(phrase);
    // A phrase equal to its own key counts as untranslated, as does one of the marks in whatever
    // case.
    return trimmed != key && std::ranges::none_of(kUntranslatedMarks, [&](std::string_view mark) {
               return text::EqualsIgnoreCase(trimmed, mark);
           });
}

void ScoreFeedbackPhrases::Reload() {
    const auto fill = [this](std::vector<std::string>& pool, const Band& band) {
        // Emptied first, so phrases of the previous language don't mix with the new ones.
        pool.clear();
        for (int number = 1; number <= band.count; ++number) {
            const std::string key = PhraseKey(band, number);
            if (std::string phrase = Tr(localization, TextKey::Made(key)); IsUsable(phrase, key))
                pool.push_back(std::move(phrase));
        }
    };
    fill(low, kLow);
    fill(middle, kMiddle);
    fill(high, kHigh);
}

std::string ScoreFeedbackPhrases::PickPhrase(float percent) {
    // Evaluated again after a reload, so the second look sees the refilled pool. The limits belong
    // to the upper band: 40 is middle, 80 is high.
    const auto band = [&]() -> std::vector<std::string>& {
        if (percent < 40)
            return low;
        if (percent < 80)
            return middle;
        return high;
    };
    if (band().empty())
        Reload();
    const std::vector<std::string>& pool = band();
    if (!pool.empty())
        return pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))];
    log.Warning("No phrase for a score of {}: the general one stands in", percent);
    return Tr(localization, kFallbackKey);
}

} // namespace soma

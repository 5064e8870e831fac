// A short phrase for a quiz's score, drawn from the localised phrases of its band.
#pragma once

#include "engine/core/signal.h"
#include "services/localization/text_key.h"

#include <array>
#include <string>
#include <vector>

namespace soma {

class ILocalizationService;
class ILogService;
class Random;

class IScoreFeedbackPhrases {
public:
    virtual ~IScoreFeedbackPhrases() = default;

    // Below 40, below 80, and the rest (a value that is not a number among them).
    virtual std::string PickPhrase(float percent) = 0;
};

// Filled from numbered keys of the phrase table, and again after every change of language. Main thread only.
class ScoreFeedbackPhrases final : public IScoreFeedbackPhrases {
public:
    // Texts that stand in a table for a translation still to be written.
    static constexpr std::array<std::string_view, 2> kUntranslatedMarks{"-", "untranslated"};
    // The phrase for a band whose phrases are all untranslated.
    static constexpr TextKey kFallbackKey = "quiz.phrase.fallback"_text;
    struct Band {
        std::string_view keyPrefix;
        int count;
    };
    static constexpr Band kLow{"quiz.phrase.low.", 6};
    static constexpr Band kMiddle{"quiz.phrase.middle.", 6};
    static constexpr Band kHigh{"quiz.phrase.high.", 6};
    static constexpr std::array kBands{kLow, kMiddle, kHigh};

    // The band's key prefix and the number, from 1 to the band's count.
    static std::string PhraseKey(const Band& band, int number);

    ScoreFeedbackPhrases(ILocalizationService& localization, ILogService& log, Random& random);

    std::string PickPhrase(float percent) override;

private:
    void Reload();
    bool IsUsable(std::string_view text, std::string_view key) const;

    ILocalizationService& localization;
    ILogService& log;
    Random& random;
    std::vector<std::string> low;
    std::vector<std::string> middle;
    std::vector<std::string> high;
    Connection reloading;
};

} // namespace soma

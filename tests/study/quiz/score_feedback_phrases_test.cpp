// The phrase beside a score: drawn from the band of the score, from the texts that are translated.
#include "services/localization/localization_service.h"
#include "study/quiz/score_feedback_phrases.h"
#include "tests/study/quiz/records_fixture.h"
#include "tests/support/services/table_texts.h"

#include <gmock/gmock.h>

#include <cmath>

namespace soma {
namespace {

using namespace testing;

// Draws phrases for given scores from a small table of texts and checks which entries each band
// can give, in which language, and what is left when a band has none. The log is there to count
// warnings, and the table can be changed after the phrases object is built, which the last two
// tests rely on.
struct ScorePhrases : testing::Test {
    ScorePhrases() {
        // Some entries are there to be passed over: number 7, the text "untranslated" and the lone
        // dash are never expected. The blanks around the middle phrase are kept.
        texts.texts = {{"en:quiz.phrase.low.1", "Low one"},
                       {"en:quiz.phrase.low.6", "Low last"},
                       {"en:quiz.phrase.low.7", "Past the end"},
                       {"en:quiz.phrase.middle.3", " Middle, spaced "},
                       {"en:quiz.phrase.middle.4", "untranslated"},
                       {"en:quiz.phrase.high.6", "High"},
                       {"en:quiz.phrase.high.2", " - "},
                       {"de:quiz.phrase.high.1", "Hoch"}};
        random.Seed(5);
    }
    std::set<std::string> Picks(ScoreFeedbackPhrases& phrases, float percent) {
        std::set<std::string> picked;
        // Forty draws from a fixed seed give a band of two phrases ample room to show both.
        for (int draw = 0; draw < 40; ++draw)
            picked.insert(phrases.PickPhrase(percent));
        return picked;
    }

    TableTexts texts;
    RecordingLog log;
    Random random;
};

TEST_F(ScorePhrases, ComeFromTheBandOfTheScore) {
    ScoreFeedbackPhrases phrases(texts, log, random);
    // A bound belongs to the band above it: 39.99 is low, 40 is middle. NaN compares false with
    // any bound and is expected in the high band.
    const std::pair<float, std::set<std::string>> bands[] = {
        {0, {"Low one", "Low last"}},
        {39.99f, {"Low one", "Low last"}},
        {40, {" Middle, spaced "}},
        {79.99f, {" Middle, spaced "}},
        {80, {"High"}},
        {100, {"High"}},
        {std::nanf(""), {"High"}},
    };
    for (const auto& [percent, expected] : bands)
        EXPECT_EQ(Picks(phrases, percent), expected) << percent;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ScorePhrases, FollowTheLanguage) {
    ScoreFeedbackPhrases phrases(texts, log, random);
    texts.SetLanguage("de");
    EXPECT_EQ(phrases.PickPhrase(90), "Hoch");
}

TEST_F(ScorePhrases, WithoutAnyTranslationGiveTheGeneralPhraseAndSaySo) {
    ScoreFeedbackPhrases phrases(texts, log, random);
    texts.texts["tr:quiz.phrase.fallback"] = "Devam et";
    texts.SetLanguage("tr");
    EXPECT_EQ(phrases.PickPhrase(10), "Devam et");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // Added without another change of language, so the refill cannot depend on one.
    texts.texts["tr:quiz.phrase.low.5"] = "Düşük";
    EXPECT_EQ(phrases.PickPhrase(10), "Düşük") << "an empty band is filled again before the general phrase";
}

} // namespace
} // namespace soma

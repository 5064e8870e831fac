// The figures the study screens show: rounded percentages, times, the chart's days and bars, the marked runs of a
// suggestion and the strip of the screen that the quiz panel keeps from the model.
#include "engine/text/dates.h"
#include "study/quiz_screen/quiz_view.h"
#include "study/results/score_texts.h"
#include "study/statistics/quiz_progress_card.h"
#include "study/statistics/quiz_stats_presenter.h"
#include "tests/support/services/table_texts.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Calls the functions behind the study screens directly with fixed values and compares the exact
// texts, numbers and colours they return. The statistics tests build quiz results from local clock
// times and let Summarize turn them into days, averages and bars. The card test changes one run
// and one table of texts step by step, so its later expectations rest on the earlier assignments
// and their order matters. The tests share no state with one another.
TEST(ScoreTexts, RoundHalvesToEvenAndClampTimes) {
    // 62.5 and 87.5 lie halfway: to the even neighbour they give 62 and 88, where rounding halves
    // up would give 63 for the first.
    const std::pair<double, std::string_view> percents[] = {
        {62.5, "62%"}, {87.5, "88%"}, {33.333332, "33%"}, {0, "0%"}, {100, "100%"}};
    for (const auto& [percent, text] : percents)
        EXPECT_EQ(score_texts::FormatPercent(percent), text) << percent;
    // Minutes are not carried into hours: 3725 seconds are 62 × 60 + 5. A negative time reads as
    // zero.
    const std::pair<int, std::string_view> times[] = {{59, "0:59"}, {60, "1:00"}, {-5, "0:00"}, {3725, "62:05"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(score_texts::FormatMinutesSeconds(seconds), text) << seconds;
    EXPECT_EQ(score_texts::FormatScore("7", 10), "7/10");
    // A negative total is shown as 0, while the score on the left, already a text, stays as given.
    EXPECT_EQ(score_texts::FormatScore("3", -2), "3/0");
}

// With a total of 100 the count of correct answers equals the percentage; the cast drops any
// fraction, so whole percentages are expected. The time must match the format below, because the
// parsed value is dereferenced unchecked.
QuizResult FinishedAt(std::string_view localTime, float percent, int points = 0) {
    QuizResult result;
    result.total = 100;
    result.correct = static_cast<int>(percent);
    result.points = points;
    result.finishedTicks = ToTicks(*ParseLocal(std::string(localTime), "%Y-%m-%d %H:%M"));
    return result;
}

TEST(QuizStatistics, ChartTheLocalDaysWithTheirAverages) {
    // Newest first, as the store gives them. 23:30 and 00:30 of the next day are two local days.
    const std::vector<QuizResult> results = {
        FinishedAt("2026-03-03 00:30", 100, 60), FinishedAt("2026-03-02 23:30", 50),
        FinishedAt("2026-03-02 10:00", 100, 80), FinishedAt("2026-03-01 09:00", 0)};
    const QuizStats stats = QuizStatsPresenter::Summarize(results);
    EXPECT_EQ(stats.count, 4);
    // The average is taken over results, not days: (100 + 50 + 100 + 0) / 4 is 62.5, while the
    // mean of the three days would be about 58.3.
    EXPECT_FLOAT_EQ(stats.average, 62.5f);
    // The best is the highest number of points, not a percentage; results made without points
    // count as 0.
    EXPECT_EQ(stats.best, 80);
    // One value per day, oldest first, as a fraction of 1. The second of March has two results, 50
    // and 100, hence 0.75.
    EXPECT_THAT(stats.values, ElementsAre(0.0f, 0.75f, 1.0f));
    ASSERT_EQ(stats.days.size(), 3u);
    EXPECT_EQ(QuizStatsPresenter::DayLabel(stats.days[1]), "02.03");

    const QuizStats none = QuizStatsPresenter::Summarize({});
    EXPECT_EQ(none.count, 0);
    EXPECT_THAT(none.values, IsEmpty());
}

TEST(QuizStatistics, KeepTheThirtyLatestDaysOldestFirst) {
    // Forty days from the first of January, at noon, newest first.
    const UtcTime first = *ParseLocal("2026-01-01 12:00", "%Y-%m-%d %H:%M");
    std::vector<QuizResult> results;
    // Counts down so that the newest result comes first, the order in the test above.
    for (int day = 39; day >= 0; --day) {
        QuizResult result;
        // Adds whole spans of 24 hours. Starting from noon, a clock change of an hour in the local
        // zone cannot push a result into a neighbouring day.
        result.finishedTicks = ToTicks(first + std::chrono::days(day));
        results.push_back(result);
    }
    const QuizStats stats = QuizStatsPresenter::Summarize(results);
    ASSERT_EQ(stats.days.size(), QuizStatsPresenter::kDayLimit);
    // Forty days from 1 January end on 9 February (31 + 9). Dropping the ten oldest leaves 11
    // January as the first.
    EXPECT_EQ(QuizStatsPresenter::DayLabel(stats.days.front()), "11.01");
    EXPECT_EQ(QuizStatsPresenter::DayLabel(stats.days.back()), "09.02");
    EXPECT_EQ(stats.count, 40) << "every result counts, charted or not";
}

TEST(QuizStatistics, BarsRunFromTheLowColourToTheHighOne) {
    constexpr Color low{1, 0.35f, 0.35f, 1};
    constexpr Color high{0.2f, 0.78f, 0.35f, 0.5f};
    // Values outside 0 to 1 are clamped to the end colours. Halfway, each channel is the mean of
    // the two, alpha included: red (1 + 0.2) / 2 = 0.6, alpha (1 + 0.5) / 2 = 0.75.
    const std::tuple<float, Color> cases[] = {
        {0, low}, {1, high}, {7, high}, {-1, low}, {0.5f, {0.6f, 0.565f, 0.35f, 0.75f}}};
    for (const auto& [value, expected] : cases) {
        const Color color = QuizStatsView::BarColor(value, low, high);
        EXPECT_FLOAT_EQ(color.r, expected.r) << value;
        EXPECT_FLOAT_EQ(color.g, expected.g) << value;
        EXPECT_FLOAT_EQ(color.b, expected.b) << value;
        EXPECT_FLOAT_EQ(color.a, expected.a) << value;
    }
}

TEST(QuizProgressCards, CountWithinTheRunsQuestions) {
    TableTexts texts;
    QuizProgress run;
    run.id = "run";
    // The number of questions comes from this list: 3 answered out of ten ids make the fraction
    // 0.3.
    run.config.questionOrder = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    run.answered = 3;
    run.points = -10;
    run.seconds = 75;
    QuizProgressCard card = QuizProgressCard::From(run, &texts);
    EXPECT_FLOAT_EQ(card.fraction, 0.3f);
    EXPECT_EQ(card.progressText, "3 of 10 answered");
    // Points below zero are shown as 0; the run itself still holds -10.
    EXPECT_EQ(card.pointsText, "0 points");
    EXPECT_EQ(card.timeText, "1:15");
    EXPECT_EQ(card.title, "Quiz");

    // The points are declined, and a title of names reads in the interface language, name by name.
    texts.language = "ru";
    // Keys join the language and the text with a colon. Only the first name has a Russian entry,
    // so "Hepar" must come through unchanged.
    texts.texts["ru:Femur (r)"] = "Бедренная кость (справа)";
    // In Russian 21 takes the singular form, as 1 does, so a plain "more than one" rule would fail
    // here.
    run.points = 21;
    run.config.scope.title = "Femur (r), Hepar";
    card = QuizProgressCard::From(run, &texts);
    EXPECT_EQ(card.pointsText, "21 очко");
    EXPECT_EQ(card.title, "Бедренная кость (справа), Hepar");
    texts.language = "en";
    run.points = 1;
    run.config.scope.title = {};

    // More answers than questions: 14 / 10 is held at a full bar.
    run.answered = 14;
    EXPECT_FLOAT_EQ(QuizProgressCard::From(run, &texts).fraction, 1.0f);
    // With no questions there is nothing to divide by, so the fraction is 0, and the 14 answers
    // are capped to 0 in the text as well.
    run.config.questionOrder.clear();
    card = QuizProgressCard::From(run, &texts);
    EXPECT_FLOAT_EQ(card.fraction, 0.0f);
    EXPECT_EQ(card.progressText, "0 of 0 answered");
    EXPECT_EQ(card.pointsText, "1 point");

    // The pattern asks for a third value, {2}, but the card has only two figures for it, so it
    // falls back to a plain form with a slash.
    texts.texts["en:study.card.progress"] = "{0} of {2}";
    EXPECT_EQ(QuizProgressCard::From(run, &texts).progressText, "0 / 0") << "a translation that does not fit";
}

TEST(QuizSuggestions, MarkEveryMatchIgnoringCaseAsRichTextThatShowsTheNameAsItIs) {
    using Run = QuizView::TextRun;
    // The flag marks a matched run. Runs keep the name's own spelling, not the query's, and joined
    // together they give the name back.
    EXPECT_THAT(QuizView::HighlightRuns("Arteria carotis communis", "CA"),
                ElementsAre(Run{"Arteria ", false}, Run{"ca", true}, Run{"rotis communis", false}));
    // A match at the very start leaves no empty run before it, and the search goes on after each
    // match.
    EXPECT_THAT(QuizView::HighlightRuns("Nervus nervorum", "nerv"),
                ElementsAre(Run{"Nerv", true}, Run{"us ", false}, Run{"nerv", true}, Run{"orum", false}));
    // Case is ignored beyond ASCII too, and the cuts fall between whole Cyrillic letters, which
    // take two bytes each in UTF-8.
    EXPECT_THAT(QuizView::HighlightRuns("Плечевая кость", "КОСТ"),
                ElementsAre(Run{"Плечевая ", false}, Run{"кост", true}, Run{"ь", false}));
    EXPECT_THAT(QuizView::HighlightRuns("Radius", " "), ElementsAre(Run{"Radius", false}));
    EXPECT_THAT(QuizView::HighlightRuns("", "a"), IsEmpty());
    EXPECT_EQ(QuizView::SuggestionMarkup("Nervus nervorum", "nerv", "#0059D6"),
              "<b><color=#0059D6>Nerv</color></b>us <b><color=#0059D6>nerv</color></b>orum");
    // A name's own brackets and signs stay text.
    EXPECT_EQ(QuizView::SuggestionMarkup("Pars <b> & (r)", "pars", ""), "<b>Pars</b> &lt;b&gt; &amp; (r)");
}

TEST(QuizPanel, KeepsItsStripOfTheScreenFromTheModel) {
    // A document of 1000 × 500 style pixels on a screen of 2000 × 1000.
    const Rect root{0, 0, 1000, 500};
    const glm::vec2 screen{2000, 1000};
    // The screen has two pixels to a style pixel. The panel's right edge, 16 + 584 = 600, lies at
    // 1200, and the inset reaches 44 screen pixels past it.
    EXPECT_FLOAT_EQ(QuizView::PanelRightInset(root, {16, 16, 584, 300}, screen), 1244);
    // Measured from the panel's top to the bottom of the root: 500 - 300 = 200 style pixels, 400
    // on the screen.
    EXPECT_FLOAT_EQ(QuizView::PanelBottomInset(root, {0, 300, 1000, 200}, screen), 400);
    // A panel of no size keeps nothing from the model, not even the extra space beyond its edge.
    EXPECT_FLOAT_EQ(QuizView::PanelRightInset(root, {0, 0, 0, 0}, screen), 0);
    // Without a root size there is no ratio to the screen to work out, so the inset is 0 rather
    // than the result of a division by zero.
    EXPECT_FLOAT_EQ(QuizView::PanelBottomInset({}, {0, 300, 1000, 200}, screen), 0) << "a root of no size";
}

} // namespace
} // namespace soma

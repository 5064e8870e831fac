/*
 * Reduces the stored quiz results to totals and daily averages and hands them to the view each
 * time the screen is entered. Summarize and DayLabel are static and depend on their arguments
 * alone, apart from the time zone that LocalDay applies. The view is filled before it is shown.
 */
#include "study/statistics/quiz_stats_presenter.h"

#include "engine/text/dates.h"

#include <algorithm>
#include <map>

namespace soma {

QuizStatsPresenter::QuizStatsPresenter(QuizStatsView& view, INavigationService& navigation, ILogService& log,
                                       const IQuizResultHistory& history)
    : ScreenPresenterOf(navigation, log), view(view), history(history) {}

QuizStats QuizStatsPresenter::Summarize(std::span<const QuizResult> results) {
    QuizStats stats;
    if (results.empty())
        return stats;
    // The map keeps its days in calendar order whatever the order of the results, which is what
    // puts the chart's oldest day first.
    std::map<std::chrono::local_days, std::vector<float>> byDay;
    double sum = 0;
    // Starting from a real result rather than 0 keeps the best correct even if all points were
    // negative.
    stats.best = results.front().points;
    for (const QuizResult& result : results) {
        // A time the clock cannot hold counts as the start of its range rather than losing the result.
        const UtcTime finished = FromTicks(result.finishedTicks).value_or(UtcTime{});
        byDay[LocalDay(finished)].push_back(result.Percent());
        sum += result.Percent();
        stats.best = std::max(stats.best, result.points);
    }
    stats.count = static_cast<int>(results.size());
    stats.average = static_cast<float>(sum / static_cast<double>(results.size()));
    // Only the chart is cut to the latest days: with 33 days the first 3 are skipped, while count,
    // average and best still cover all the results passed in.
    auto first = byDay.begin();
    if (byDay.size() > kDayLimit)
        std::advance(first, byDay.size() - kDayLimit);
    for (auto day = first; day != byDay.end(); ++day) {
        double daySum = 0;
        for (const float percent : day->second)
            daySum += percent;
        stats.days.push_back(day->first);
        // Results of 80 and 60 percent on one day give 0.7.
        stats.values.push_back(static_cast<float>(daySum / static_cast<double>(day->second.size()) / 100.0));
    }
    return stats;
}

std::string QuizStatsPresenter::DayLabel(std::chrono::local_days day) {
    const std::chrono::year_month_day date(day);
    return fmt::format("{:02}.{:02}", static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()));
}

void QuizStatsPresenter::OnNavigatedTo() {
    back = view.backClicked.Connect([this] { GoBackOrHome(); });
    const std::vector<QuizResult> results = history.GetRecentResults(kResultLimit);
    const QuizStats stats = Summarize(results);
    std::vector<std::string> labels;
    for (const std::chrono::local_days day : stats.days)
        labels.push_back(DayLabel(day));
    view.SetStatsSummary(stats.count, stats.average, stats.best);
    view.SetChart(stats.values, labels);
    view.Show();
}

void QuizStatsPresenter::OnNavigatedFrom() {
    // OnNavigatedTo connects again on the next visit, so a hidden screen does not react to the
    // button.
    back.Disconnect();
    view.Hide();
}

void QuizStatsPresenter::OnDispose() {
    back.Disconnect();
}

} // namespace soma

// The statistics screen: what the stored quiz results add up to, charted by the days on which they were finished. It
// reads the store afresh on every visit and keeps nothing between them. Main thread only.
#pragma once

#include "study/quiz/quiz_records_store.h"
#include "study/statistics/quiz_stats_view.h"
#include "ui/screen_presenter.h"

#include <chrono>

namespace soma {

// What the chart shows: a column for each of the latest days on which results were finished, oldest first.
struct QuizStats {
    int count = 0;
    float average = 0;
    int best = 0;
    std::vector<std::chrono::local_days> days;
    // A day's average percentage over 100.
    std::vector<float> values;
};

class QuizStatsPresenter final : public ScreenPresenterOf<> {
public:
    static constexpr int kResultLimit = 365;
    static constexpr std::size_t kDayLimit = 30;

    QuizStatsPresenter(QuizStatsView& view, INavigationService& navigation, ILogService& log,
                       const IQuizResultHistory& history);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    // Days are the calendar days of the device's time zone.
    static QuizStats Summarize(std::span<const QuizResult> results);
    // "02.03": the day, then the month, as the interface's languages write a date.
    static std::string DayLabel(std::chrono::local_days day);

protected:
    void OnDispose() override;

private:
    QuizStatsView& view;
    const IQuizResultHistory& history;
    Connection back;
};

} // namespace soma

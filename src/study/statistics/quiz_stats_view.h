// The statistics screen's view: the number of stored results, their average and the best points, over a bar chart of
// the average of each day on which quizzes were finished. Its presenter fills it; it raises only its back button.
// Main thread only; the screen's handle owns it.
#pragma once

#include "engine/core/color.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;
class ThemeService;

class QuizStatsView final : public ScreenView {
public:
    // The results screen's close button has the same name.
    static constexpr std::string_view kBackName = "study-back";
    static constexpr std::string_view kCountName = "stats-count";
    static constexpr std::string_view kAverageName = "stats-average";
    static constexpr std::string_view kBestName = "stats-best";
    static constexpr std::string_view kChartName = "stats-chart";
    static constexpr std::string_view kEmptyName = "stats-empty";
    // The document's template of a day, and its parts.
    static constexpr std::string_view kColumnTemplate = "chart-column";
    static constexpr std::string_view kBarClass = "chart-bar";
    static constexpr std::string_view kBarName = "chart-bar";
    static constexpr std::string_view kDayName = "chart-day";
    // On the empty-state element while there is nothing to chart.
    static constexpr std::string_view kEmptyClass = "is-empty";
    // Of a bar of 100 %; every bar is at least the minimum, so a day of 0 % still shows.
    static constexpr float kBarHeight = 120;
    static constexpr float kMinimumBarHeight = 4;
    // The tokens of the colours of a bar at 0 and at 1.
    static constexpr std::string_view kLowToken = "--chart-low";
    static constexpr std::string_view kHighToken = "--chart-high";

    QuizStatsView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                  const StartContentKeyStore* startKeys);
    ~QuizStatsView() override;
    void Destroy() override;

    // A missing label is skipped.
    void SetStatsSummary(int count, float average, int best);
    // A value is a day's average over 100, limited to 0 … 1; labels go under the bars, index for index.
    void SetChart(std::span<const float> values, std::span<const std::string> labels);

    // A bar's colour, from low at 0 to high at 1.
    static Color BarColor(float value, Color low, Color high);

    Signal<> backClicked;

private:
    // Once the sheets are resolved, each bar takes its colour from the tokens.
    void PaintBars();

    std::vector<float> barValues;
    Connections connections;
    Connections tabs;
};

} // namespace soma

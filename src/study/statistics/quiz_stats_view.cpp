/*
 * Fills the statistics labels and builds one column per charted day from a template in the
 * document. SetChart sets the heights and remembers the limited values; PaintBars later turns
 * those values into colours by matching them to the bars by index. Elements that the layout lacks
 * are skipped.
 */
#include "study/statistics/quiz_stats_view.h"

#include "engine/ui/label.h"
#include "engine/ui/style/style_values.h"
#include "study/results/score_texts.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"

#include <algorithm>

namespace soma {

QuizStatsView::QuizStatsView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                             const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backClicked.Raise(); });
    // Without a navigation service the tab is only marked as active and no tab handlers are
    // connected.
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, score_texts::kProfileTabName, startKeys);
    else
        TabBar::MarkActiveTab(Root(), score_texts::kProfileTabName);
    if (theme)
        theme->ApplyThemeClasses(Root());
}

QuizStatsView::~QuizStatsView() {
    // The qualified name states that this class's version runs, as virtual calls in a destructor
    // do not reach further down. Destroy therefore has to bear a second run after an explicit
    // call.
    QuizStatsView::Destroy();
}

void QuizStatsView::Destroy() {
    // The handlers capture this view, so they are dropped before the base class tears down.
    connections.Clear();
    tabs.Clear();
    ScreenView::Destroy();
}

void QuizStatsView::SetStatsSummary(int count, float average, int best) {
    if (auto* label = FindElement<ui::Label>(kCountName))
        label->SetText(std::to_string(count));
    if (auto* label = FindElement<ui::Label>(kAverageName))
        label->SetText(score_texts::FormatPercent(average));
    if (auto* label = FindElement<ui::Label>(kBestName))
        label->SetText(std::to_string(best));
}

Color QuizStatsView::BarColor(float value, Color low, Color high) {
    // Limiting the value keeps the mix between the two colours: with red from 0.2 to 0.8, a value
    // of 0.5 gives 0.5, and a value of 2 gives 0.8.
    const float v = std::clamp(value, 0.0f, 1.0f);
    return {low.r + (high.r - low.r) * v, low.g + (high.g - low.g) * v, low.b + (high.b - low.b) * v,
            low.a + (high.a - low.a) * v};
}

void QuizStatsView::SetChart(std::span<const float> values, std::span<const std::string> labels) {
    ui::Element* chart = FindElement(kChartName);
    if (!chart)
        return;
    // Columns of an earlier call go first, along with their values below, so that bars and values
    // start again from the same index.
    chart->Clear();
    ui::Element* empty = FindElement(kEmptyName);
    if (empty)
        empty->SetClass(kEmptyClass, values.empty());
    chart->SetClass(kEmptyClass, values.empty());
    barValues.clear();
    for (std::size_t index = 0; index < values.size(); ++index) {
        const float value = std::clamp(values[index], 0.0f, 1.0f);
        ui::Element& column = GetDocument().Instantiate(kColumnTemplate, *chart);
        // A value of 0.5 gives 60px; 0.01 would give 1.2px and is raised to 4px.
        if (ui::Element* bar = column.Find(kBarName))
            bar->SetInlineStyle("height", fmt::format("{}px", std::max(kBarHeight * value, kMinimumBarHeight)));
        barValues.push_back(value);
        if (auto* day = column.Find<ui::Label>(kDayName))
            day->SetText(index < labels.size() ? labels[index] : std::string());
    }
    // The first pass colours the bars at once if the tokens can already be read; the scheduled one
    // repeats it for a chart whose styles were not resolved yet.
    PaintBars();
    ScheduleOn(*chart, [this] { PaintBars(); });
}

void QuizStatsView::PaintBars() {
    ui::Element* chart = FindElement(kChartName);
    if (!chart)
        return;
    const auto token = [chart](std::string_view name) {
        const std::optional<std::string> value = chart->CustomProperty(name);
        return value ? ui::ParseColor(*value) : std::nullopt;
    };
    const std::optional<Color> low = token(kLowToken);
    const std::optional<Color> high = token(kHighToken);
    // With either token missing or unreadable the bars keep the colour they have, and a later pass
    // can still paint them.
    if (!low || !high)
        return;
    const std::vector<ui::Element*> bars = chart->FindAll({.className = kBarClass});
    for (std::size_t index = 0; index < bars.size() && index < barValues.size(); ++index) {
        const Color color = BarColor(barValues[index], *low, *high);
        // Colour channels run from 0 to 1 and are scaled to 0 … 255, so 0.5 becomes 128, while
        // alpha stays as it is.
        bars[index]->SetInlineStyle("background-color",
                                    fmt::format("rgba({}, {}, {}, {})", std::lround(color.r * 255),
                                                std::lround(color.g * 255), std::lround(color.b * 255), color.a));
    }
}

} // namespace soma

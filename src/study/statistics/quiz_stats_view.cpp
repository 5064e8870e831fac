#include "study/statistics/quiz_stats_view.h"

#include "engine/ui/label.h"
#include "study/results/score_texts.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"

#include <algorithm>

namespace soma {

QuizStatsView::QuizStatsView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                             const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backClicked.Raise(); });
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, score_texts::kProfileTabName, startKeys);
    else
        TabBar::MarkActiveTab(Root(), score_texts::kProfileTabName);
    if (theme)
        theme->ApplyThemeClasses(Root());
}

QuizStatsView::~QuizStatsView() {
    QuizStatsView::Destroy();
}

void QuizStatsView::Destroy() {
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

Color QuizStatsView::BarColor(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    return {1 - 0.8f * v, 0.35f + 0.43f * v, 0.35f, 1};
}

void QuizStatsView::SetChart(std::span<const float> values, std::span<const std::string> labels) {
    ui::Element* chart = FindElement(kChartName);
    if (!chart)
        return;
    chart->Clear();
    ui::Element* empty = FindElement(kEmptyName);
    if (empty)
        empty->SetClass(kEmptyClass, values.empty());
    chart->SetClass(kEmptyClass, values.empty());
    for (std::size_t index = 0; index < values.size(); ++index) {
        const float value = std::clamp(values[index], 0.0f, 1.0f);
        auto& column = chart->Add<ui::Element>();
        column.AddClass(kColumnClass);
        auto& bar = column.Add<ui::Element>();
        bar.AddClass(kBarClass);
        bar.SetInlineStyle("height", fmt::format("{}px", std::max(kBarHeight * value, kMinimumBarHeight)));
        const Color color = BarColor(value);
        bar.SetInlineStyle("background-color",
                           fmt::format("rgba({}, {}, {}, {})", std::lround(color.r * 255), std::lround(color.g * 255),
                                       std::lround(color.b * 255), color.a));
        if (index < labels.size())
            column.Add<ui::Label>(labels[index]).AddClass(kDayClass);
    }
}

} // namespace soma

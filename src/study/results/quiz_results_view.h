// The results screen's view: the score as right answers of the total, the percentage, the time, the quiz's title and a
// feedback phrase, the earlier results as rows that open on a tap, and three actions. It keeps what it shows, so its
// presenter may fill it before it is shown. Main thread only; the screen's handle owns it.
#pragma once

#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;
class ThemeService;

// One earlier result as the history lists it.
struct QuizResultRow {
    std::string title;
    std::string scoreText;
    std::string percentText;
    std::string timeText;
    std::string phrase;
};

class QuizResultsView final : public ScreenView {
public:
    static constexpr std::string_view kCloseName = "study-back";
    static constexpr std::string_view kRetryName = "results-retry";
    static constexpr std::string_view kViewerName = "results-viewer";
    static constexpr std::string_view kStatisticsName = "results-statistics";
    static constexpr std::string_view kScoreNumberName = "results-score-number";
    static constexpr std::string_view kScoreTotalName = "results-score-total";
    static constexpr std::string_view kAnsweredName = "results-answered";
    static constexpr std::string_view kPercentName = "results-percent";
    static constexpr std::string_view kTimeName = "results-time";
    static constexpr std::string_view kTitleName = "results-title";
    static constexpr std::string_view kPhraseName = "results-phrase";
    static constexpr std::string_view kHistoryHeaderName = "results-history-header";
    static constexpr std::string_view kHistoryName = "results-history";
    // What the close button reports, apart from its element's name.
    static constexpr std::string_view kCloseReportName = "results-close";
    static constexpr std::string_view kUnavailableClass = "unavailable";
    static constexpr std::string_view kItemClass = "history-item";
    static constexpr std::string_view kExpandedClass = "expanded";
    static constexpr std::string_view kEmptyHistoryClass = "history-empty";
    // The document's templates of the history's rows.
    static constexpr std::string_view kItemTemplate = "history-item";
    static constexpr std::string_view kEmptyHistoryTemplate = "history-empty";
    // Shown before the total, in place of the bare slash.
    static constexpr std::string_view kSeparatorText = "/ ";
    static constexpr std::string_view kPlaceholderText = "–";
    static constexpr std::string_view kDefaultScoreText = "0/0";
    static constexpr TextKey kEmptyHistoryKey = "study.results.history.empty"_text;

    QuizResultsView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                    const StartContentKeyStore* startKeys);
    ~QuizResultsView() override;
    void Destroy() override;

    // The score as right answers of the total; absent texts read as the placeholder.
    void SetCounts(std::string right, std::string total);
    // How many were answered, beside the score; an empty text hides the line.
    void SetAnswered(std::string text);
    void SetPhrase(std::string text);
    void SetSummary(std::string percent, std::string time, std::string title);
    // Closes any open row.
    void SetRows(std::vector<QuizResultRow> rows);
    // A blank name keeps the tab marked before.
    void SetActiveTab(std::string_view tabName);
    void SetCanRetry(bool available);
    void ShowResults();
    void HideResults();

    // The row that is open, or -1.
    int ExpandedRow() const { return expandedRow; }

    Signal<> viewerClicked;
    Signal<> statisticsClicked;
    Signal<> closeClicked;
    Signal<> retryClicked;

private:
    void Render();
    void RenderScore();
    void SplitScore();
    void RenderAnswered();
    void RenderSummary();
    void RenderHistory();
    void ToggleRow(int index);

    ThemeService* theme;
    std::string rightText{kPlaceholderText};
    std::string totalText{kPlaceholderText};
    std::string answeredText;
    std::string scoreText{kDefaultScoreText};
    std::string percentText;
    std::string timeText;
    std::string titleText;
    std::string phraseText;
    int expandedRow = -1;
    bool canRetry = true;
    std::string activeTab;
    std::vector<QuizResultRow> rows;
    Connections connections;
    Connections tabs;
    Connections rowClicks;
};

} // namespace soma

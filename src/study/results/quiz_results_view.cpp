/*
 * Keeps what the screen shows as plain fields and draws them into the document's elements, so any
 * setter may be called before the view is shown. Each setter stores its value and redraws just its
 * own part, while Render redraws everything on construction and in ShowResults. The score is
 * composed as one text in RenderScore and then divided between two labels by SplitScore. History
 * rows are rebuilt whenever SetRows is called, but a click on one only switches classes. Button
 * clicks leave as signals, and the view decides nothing about them.
 */
#include "study/results/quiz_results_view.h"

#include "engine/text/numbers.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "study/results/score_texts.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"

#include <charconv>

namespace soma {
namespace {

// The entire trimmed text has to be a number that fits an int: " 7 " gives 7, while "7a", an empty
// text or an overflowing number gives none.
std::optional<int> WholeNumber(std::string_view text) {
    const std::string_view trimmed = text::Trim(text);
    if (trimmed.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;
    return value;
}

// The right answers, and what follows the slash; the whole text and nothing when it has not exactly one slash.
std::pair<std::string, std::string> SplitAtSlash(std::string_view text) {
    const std::vector<std::string> pieces = text::Split(text, score_texts::kScoreSeparator.front());
    if (pieces.size() != 2)
        return {std::string(text), {}};
    return {std::string(text::Trim(pieces[0])), std::string(text::Trim(pieces[1]))};
}

// Accepts a null label, so a document without that element is simply left without the text.
void SetLabel(ui::Label* label, std::string text) {
    if (label)
        label->SetText(std::move(text));
}

} // namespace

QuizResultsView::QuizResultsView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                                 const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)), theme(theme), activeTab(score_texts::kContentTabName) {
    // Hooked by hand where the other buttons use BindClick, in order to report under
    // kCloseReportName. The report comes before the signal, whose handler may leave the screen.
    if (ui::Element* close = FindElement(kCloseName))
        connections += close->OnClick([this] {
            if (Reporter())
                Reporter()->ReportClick(kCloseReportName);
            closeClicked.Raise();
        });
    connections += BindClick(kRetryName, [this] { retryClicked.Raise(); });
    connections += BindClick(kViewerName, [this] { viewerClicked.Raise(); });
    connections += BindClick(kStatisticsName, [this] { statisticsClicked.Raise(); });
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, activeTab, startKeys);
    if (theme)
        theme->ApplyThemeClasses(Root());
    // The message of an empty history is made here, so it follows the language itself.
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] {
            // Rows that exist are left alone: their texts arrive finished from outside and are
            // renewed through SetRows.
            if (rows.empty())
                RenderHistory();
        });
    Render();
}

QuizResultsView::~QuizResultsView() {
    // Destroy can run a second time here after an explicit call, so its steps have to bear
    // repeating. The qualified name shows that this class's version is meant.
    QuizResultsView::Destroy();
}

void QuizResultsView::Destroy() {
    // The click and language handlers capture this, so they are cut before the base class takes
    // its part down.
    connections.Clear();
    tabs.Clear();
    rowClicks.Clear();
    ScreenView::Destroy();
}

void QuizResultsView::SetCounts(std::string right, std::string total) {
    rightText = right.empty() ? std::string(kPlaceholderText) : std::move(right);
    totalText = total.empty() ? std::string(kPlaceholderText) : std::move(total);
    RenderScore();
}

void QuizResultsView::SetAnswered(std::string text) {
    answeredText = std::move(text);
    RenderAnswered();
}

void QuizResultsView::SetPhrase(std::string text) {
    phraseText = std::move(text);
    SetLabel(FindElement<ui::Label>(kPhraseName), phraseText);
}

void QuizResultsView::SetSummary(std::string percent, std::string time, std::string title) {
    percentText = std::move(percent);
    timeText = std::move(time);
    titleText = std::move(title);
    RenderSummary();
}

void QuizResultsView::SetRows(std::vector<QuizResultRow> value) {
    rows = std::move(value);
    // The old index would point at an unrelated result in the new list, so all rows start closed.
    expandedRow = -1;
    RenderHistory();
}

void QuizResultsView::SetActiveTab(std::string_view tabName) {
    // A blank name keeps the tab marked so far.
    if (text::IsBlank(tabName))
        return;
    activeTab = std::string(tabName);
    TabBar::MarkActiveTab(Root(), activeTab);
}

void QuizResultsView::SetCanRetry(bool available) {
    // Remembered as well as applied, because Render sets the button again from this field.
    canRetry = available;
    if (ui::Element* retry = FindElement(kRetryName)) {
        retry->SetClass(kUnavailableClass, !available);
        retry->SetEnabled(available);
    }
}

void QuizResultsView::ShowResults() {
    // Without a document nothing can be shown, and the screen is not reported either.
    if (!FindDocument())
        return;
    Activate();
    GetDocument().SetOpacity(1);
    if (theme)
        theme->ApplyThemeClasses(Root());
    Render();
    if (Reporter())
        Reporter()->ReportScreen(Name());
}

void QuizResultsView::HideResults() {
    // Only the visibility changes; the fields and connections stay for the next showing.
    if (ui::Document* document = FindDocument())
        document->SetVisible(false);
}

void QuizResultsView::Render() {
    // Has to come before RenderSummary, which divides the scoreText composed here.
    RenderScore();
    RenderSummary();
    RenderHistory();
    SetLabel(FindElement<ui::Label>(kPhraseName), phraseText);
    SetCanRetry(canRetry);
    TabBar::MarkActiveTab(Root(), activeTab);
}

void QuizResultsView::RenderScore() {
    const std::optional<int> right = WholeNumber(rightText);
    const std::optional<int> total = WholeNumber(totalText);
    // Two whole numbers go through the common score format. Anything else, such as a placeholder
    // for a missing count, is joined as it stands.
    if (right && total)
        scoreText = score_texts::FormatScore(std::to_string(*right), *total);
    else
        scoreText = fmt::format("{}{}{}", rightText, kSeparatorText, totalText);
    SplitScore();
    RenderAnswered();
}

void QuizResultsView::RenderAnswered() {
    if (auto* answered = FindElement<ui::Label>(kAnsweredName)) {
        answered->SetText(answeredText);
        // An empty line is taken out of display instead of being left as a blank label.
        answered->SetDisplayed(!answeredText.empty());
    }
}

void QuizResultsView::SplitScore() {
    auto* number = FindElement<ui::Label>(kScoreNumberName);
    if (!number)
        return;
    const auto [right, total] = SplitAtSlash(scoreText);
    // With a score of "8/10" the number label gets 8 and the total label the separator followed by
    // 10. A text that does not divide goes whole into the number label, and the total is emptied
    // so that no earlier value remains.
    const bool split = scoreText.find(score_texts::kScoreSeparator) != std::string::npos && !total.empty();
    number->SetText(split ? right : scoreText);
    SetLabel(FindElement<ui::Label>(kScoreTotalName), split ? fmt::format("{}{}", kSeparatorText, total) : "");
}

void QuizResultsView::RenderSummary() {
    SplitScore();
    SetLabel(FindElement<ui::Label>(kPercentName), percentText);
    SetLabel(FindElement<ui::Label>(kTimeName), timeText);
    if (auto* title = FindElement<ui::Label>(kTitleName)) {
        title->SetText(titleText);
        title->SetDisplayed(!titleText.empty());
    }
}

void QuizResultsView::RenderHistory() {
    ui::Element* history = FindElement(kHistoryName);
    if (!history)
        return;
    // The connections belong to the items about to be removed, so they go first; then the list is
    // emptied, since the rows below are added and not replaced.
    rowClicks.Clear();
    history->Clear();
    history->SetDisplayed(true);
    if (ui::Element* header = FindElement(kHistoryHeaderName))
        header->SetDisplayed(true);
    if (rows.empty()) {
        // The message is itself a child of the list, so the next redraw removes it like a row.
        GetDocument()
            .Instantiate<ui::Label>(kEmptyHistoryTemplate, *history)
            .SetText(Tr(Localization(), kEmptyHistoryKey));
        return;
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const QuizResultRow& row = rows[index];
        ui::Element& item = GetDocument().Instantiate(kItemTemplate, *history);
        item.SetClass(kExpandedClass, static_cast<int>(index) == expandedRow);
        item.SetName(fmt::format("history-item-{}", index));
        const auto [right, total] = SplitAtSlash(row.scoreText);
        // Pairs of element name and text. The title fills two labels, and a part that the template
        // lacks is skipped in the loop below.
        const std::pair<std::string_view, std::string> texts[] = {
            {"history-title", row.title},
            {"history-title-full", row.title},
            {"history-score-number", right},
            {"history-score-total", total.empty() ? std::string() : fmt::format("{}{}", kSeparatorText, total)},
            {"history-percent", row.percentText},
            {"history-time", row.timeText},
            {"history-phrase", row.phrase},
        };
        for (const auto& [part, text] : texts)
            if (auto* label = item.Find<ui::Label>(part))
                label->SetText(text);
        // The index is captured by value and stays valid because new rows always bring new items
        // and new connections.
        rowClicks += item.OnClick([this, index] { ToggleRow(static_cast<int>(index)); });
    }
}

void QuizResultsView::ToggleRow(int index) {
    // One row at most is open. With row 2 open, a click on 2 gives -1 and closes it, while a click
    // on 0 opens 0 and closes 2.
    expandedRow = expandedRow == index ? -1 : index;
    // Rebuilding the rows would destroy the one whose click this is, so only the classes change.
    if (ui::Element* history = FindElement(kHistoryName)) {
        // Positions are counted over the elements carrying kItemClass, so these must be exactly
        // the row items, in the order they were added. A value of -1 matches no position and
        // closes them all.
        int position = 0;
        for (ui::Element* item : history->FindAll({.className = kItemClass}))
            item->SetClass(kExpandedClass, position++ == expandedRow);
    }
}

} // namespace soma

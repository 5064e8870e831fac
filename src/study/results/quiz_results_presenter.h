// The results screen: the score of the quiz that ended, or of the latest stored result when the profile opens it, with
// the earlier results below, and three ways on: the same quiz again, the viewer, or back. Main thread only.
#pragma once

#include "services/records/quiz_request.h"
#include "study/quiz/quiz_records_store.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/score_feedback_phrases.h"
#include "study/results/quiz_results_args.h"
#include "study/results/quiz_results_view.h"
#include "ui/screen_presenter.h"

namespace soma {

class IPartStateHistory;
class IViewerContext;
class MainLoop;
class OneShotFlag;

class QuizResultsPresenter final : public ScreenPresenterOf<QuizResultsArgs> {
public:
    static constexpr int kHistoryRead = 7;
    static constexpr std::size_t kHistoryShown = 6;
    static constexpr TextKey kDefaultTitleKey = "study.results.defaultTitle"_text;
    // "Answered: {0} of {1}", beside a score whose quiz was finished early.
    static constexpr TextKey kAnsweredKey = "study.results.answered"_text;

    QuizResultsPresenter(QuizResultsView& view, INavigationService& navigation, ILogService& log,
                         IScoreFeedbackPhrases& phrases, const IViewerContext& viewer,
                         const IQuizResultHistory& history, const ISceneObjectIds& ids,
                         ILocalizationService& localization, IPartStateHistory& partStates, OneShotFlag& oneShot,
                         const MainLoop& loop);

    void OnNavigatedTo(const QuizResultsArgs& args) override;
    void OnNavigatedFrom() override;

    void RetryQuiz();
    void GoToViewer();
    void CloseResults();

    // Present objects only, a tagged one as its parent, each once.
    static std::vector<Handle<SceneObject>> NormalizeTargets(std::span<const Handle<SceneObject>> objects);
    // The request to repeat the quiz, or none when it has no targets or there is no model state to start from.
    std::optional<QuizRequest> TryBuildRetryRequest() const;
    QuizResultRow BuildResultRow(const QuizResult& result);

    const std::optional<QuizRequest>& Request() const { return request; }

protected:
    void OnDispose() override;

private:
    std::vector<Handle<SceneObject>> GetRetryTargets() const;
    std::vector<Handle<SceneObject>> TargetsFromScope(const QuizScope* scope) const;
    std::vector<Handle<SceneObject>> TargetsFromAnswers(const QuizResult& result) const;
    std::vector<Handle<SceneObject>> ResolveIdList(std::span<const std::string> ids) const;
    std::vector<Handle<SceneObject>> CurrentSelection() const;
    std::optional<PartSetSnapshot> CaptureNow() const;
    void Subscribe(bool withRetry);
    // The answered line, the phrase, the summary and the earlier results, in the current language.
    void ShowWordedTexts();

    QuizResultsView& view;
    IScoreFeedbackPhrases& phrases;
    const IViewerContext& viewer;
    const IQuizResultHistory& history;
    const ISceneObjectIds& ids;
    ILocalizationService& localization;
    IPartStateHistory& partStates;
    OneShotFlag& oneShot;
    const MainLoop& loop;
    QuizScore score;
    std::optional<int> answered;
    std::optional<QuizResult> result;
    std::optional<PartSetSnapshot> snapshot;
    std::optional<QuizRequest> request;
    QuizResultsOrigin origin = QuizResultsOrigin::QuizEnded;
    Connections handlers;
    Connection languageFollowing;
};

} // namespace soma

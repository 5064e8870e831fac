// The quiz screen: it runs a quiz on the model that the viewer shows, from a new request or a saved run, question by
// question, by choice or by typing, keeps the score, saves the run after every answer so that it can be resumed, and
// opens the results at the end. While it runs, taps on the model pick nothing and the camera draws beside the panel.
// Main thread only; made by the container whenever the screen is built.
#pragma once

#include "engine/core/cancellation.h"
#include "services/analytics/event_reporter.h"
#include "services/localization/localization_service.h"
#include "services/settings/user_settings.h"
#include "study/quiz/answer_names.h"
#include "study/quiz/quiz_config_manager.h"
#include "study/quiz/quiz_session_factory.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz_screen/quiz_screen_memory.h"
#include "study/quiz_screen/quiz_view.h"
#include "ui/quiz_args.h"
#include "ui/screen_presenter.h"

namespace soma {

class GuidedModeFlag;
class IPopupService;
class IViewerContext;
class MainLoop;

class QuizPresenter final : public ScreenPresenterOf<QuizArgs> {
public:
    static constexpr int kRightPoints = 20;
    static constexpr int kWrongPoints = -10;
    static constexpr std::size_t kKeyTargetCount = 12;
    static constexpr std::size_t kTitleNameCount = 3;
    static constexpr std::string_view kIdSeparator = ", ";
    static constexpr std::string_view kNameSeparator = ", ";
    static constexpr TextKey kDefaultTitleKey = "study.quiz.defaultTitle"_text;
    static constexpr std::string_view kNothingMissed = "none";
    static constexpr std::string_view kFocusOperation = "bringing the question into view";
    static constexpr int kFocusAttempts = 6;
    static constexpr std::string_view kConfirmFinishOperation = "asking before the quiz ends";

    QuizPresenter(QuizView& view, const IViewerContext& viewer, IUserSettings& settings,
                  IQuizSessionFactory& sessionFactory, ILocalizationService& localization,
                  INavigationService& navigation, IEventReporter& events, IQuizConfigManager& runs,
                  const ISceneObjectIds& sceneIds, ILogService& log, const MainLoop& loop, GuidedModeFlag& guidedMode,
                  IPopupService& popups, QuizScreenMemory* memory);

    // A saved run's id reopens it, a request starts a new run; with neither the quiz asks about the selection.
    void OnNavigatedTo(const QuizArgs& args) override;
    void OnNavigatedFrom() override;

    // The object-name mode and the default mode by their own spelling, a blank one as the default, any other in
    // lower case.
    static std::string NormalizeQuizMode(std::string_view mode);

    bool IsRunning() const { return session != nullptr; }
    // The question on the screen; none while no quiz runs.
    const QuizQuestion* CurrentQuestion() const { return session ? &session->CurrentQuestion() : nullptr; }
    const std::string& ProgressId() const { return progressId; }
    int Points() const { return points; }
    int Answered() const { return answered; }
    int Correct() const { return correct; }
    const std::string& NameMode() const { return nameMode; }

    // The view's events, which tests may also raise.
    void OnChoiceSelected(int index);
    void OnTypedTextChanged(const std::string& text);
    void OnTypedAnswerChosen(const std::string& text);
    void OnNextRequested();
    void OnAnswerModeToggled();
    void SetNameMode(std::string mode);
    // The Finish button: asks first while questions are left unanswered.
    void OnFinishRequested();
    void FinishQuiz();

protected:
    void OnDispose() override;

private:
    // What a run asks about, and whether it reviews an earlier run.
    struct QuizPlan {
        QuizRequest request;
        bool review = false;
    };

    // The steps of an entry: a clean slate, the plan, the live targets it gives, the session, then the run: a saved
    // run goes on where it was left (or ends the screen when it cannot), a new one is made.
    void PrepareEntry();
    // None when the saved run to resume is not there or cannot be resumed.
    std::optional<QuizPlan> PlanRun(const QuizArgs& args);
    std::optional<QuizPlan> PlanSavedRun(const std::string& resumeId);
    QuizRequest AdoptPlan(const QuizPlan& plan);
    bool StartSession(const QuizRequest& asked, bool review);
    // False when the run finished or was abandoned instead.
    bool ContinueSavedRun();
    void ShowRun();

    bool IsTyped() const { return settings.Values().quizAnswerMode == QuizAnswerMode::Typed; }
    std::string_view AnswerModeText() const;
    void AbortAndGoBack();
    void StopRun();
    QuizConfig BuildRunConfig(const QuizRequest& request, bool review) const;
    std::string BuildRunTitle(std::string_view contentId) const;
    void Subscribe();
    void ShowQuestion();
    void ApplyAnswerMode();
    // Scores the current question's first answer and saves it; a later answer to the same question, after a change
    // of mode, is shown but neither counted nor saved again.
    bool Judge(std::string_view answer);
    void ApplyScore(bool right);
    void RecordAnswer(std::string_view chosen, bool right);
    void SaveRunProgress();
    void ApplyViewportInsets();
    void ClearViewportInsets();
    void SetPicking(bool enabled);
    void SetQuizTimer(bool active);
    Task<> FocusRetryAsync(const IQuizSession* started, CancellationToken token);
    Task<> ConfirmFinishAsync(const IQuizSession* asked, int left);
    // Ends the run with this score and opens the results.
    void Finish(QuizScore score);

    QuizView& view;
    const IViewerContext& viewer;
    IUserSettings& settings;
    IQuizSessionFactory& sessionFactory;
    ILocalizationService& localization;
    IEventReporter& events;
    IQuizConfigManager& runs;
    const ISceneObjectIds& sceneIds;
    const MainLoop& loop;
    GuidedModeFlag& guidedMode;
    IPopupService& popups;
    QuizScreenMemory* memory;

    std::unique_ptr<IQuizSession> session;
    std::string nameMode{kDefaultNameMode};
    AnswerNames answerNames;
    std::vector<Handle<SceneObject>> missed;
    std::vector<Handle<SceneObject>> targets;
    // As the request gave them, which a rebuilt screen is given again.
    std::vector<Handle<SceneObject>> requestedTargets;
    std::string requestedMode;
    std::optional<PartSetSnapshot> partStates;
    std::string progressId;
    std::optional<QuizProgress> run;
    std::optional<QuizResult> result;
    int points = 0;
    int answered = 0;
    int correct = 0;
    // The number of the question whose answer was counted, so a question shown again is not counted twice.
    int judgedQuestion = 0;
    bool timerActive = false;
    Connections viewEvents;
    CancellationSource focusing;
    Task<> focus;
    Task<> confirming;
};

} // namespace soma

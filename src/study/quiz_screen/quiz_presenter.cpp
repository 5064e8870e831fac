/*
 * Runs one quiz on its screen, from navigation arguments to the results screen. OnNavigatedTo
 * turns the arguments into a plan, starts a session from it and either continues a saved run or
 * creates a new progress record; from then on view events drive answering, stepping and finishing.
 * The session holds the questions, while the presenter keeps its own answered, correct and points
 * totals and writes them to the progress record after each newly judged answer. An empty `session`
 * means that no quiz is running: the event handlers test for it, and Finish, StopRun and OnDispose
 * end and reset it.
 */
#include "study/quiz_screen/quiz_presenter.h"

#include "content/model/part_states.h"
#include "engine/core/main_loop.h"
#include "engine/core/waits.h"
#include "engine/text/dates.h"
#include "engine/text/text.h"
#include "study/quiz/quiz_choices.h"
#include "study/results/quiz_results_args.h"
#include "study/results/score_texts.h"
#include "ui/popups.h"
#include "ui/texts.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/viewer_context.h"

namespace soma {

class QuizResultsView;

namespace {

std::vector<Handle<SceneObject>> Handles(std::span<SceneObject* const> objects) {
    return {objects.begin(), objects.end()};
}

// Keeps the order of first appearance and drops blanks, so the id and name lists built with it
// hold no empty or repeated entries.
void AppendOnce(std::vector<std::string>& texts, std::string text) {
    if (!text::IsBlank(text) && std::ranges::find(texts, text) == texts.end())
        texts.push_back(std::move(text));
}

} // namespace

// `memory` may be null; each use tests it first.
QuizPresenter::QuizPresenter(QuizView& view, const IViewerContext& viewer, IUserSettings& settings,
                             IQuizSessionFactory& sessionFactory, ILocalizationService& localization,
                             INavigationService& navigation, IEventReporter& events, IQuizConfigManager& runs,
                             const ISceneObjectIds& sceneIds, ILogService& log, const MainLoop& loop,
                             GuidedModeFlag& guidedMode, IPopupService& popups, QuizScreenMemory* memory)
    : ScreenPresenterOf(navigation, log),
      view(view),
      viewer(viewer),
      settings(settings),
      sessionFactory(sessionFactory),
      localization(localization),
      events(events),
      runs(runs),
      sceneIds(sceneIds),
      loop(loop),
      guidedMode(guidedMode),
      popups(popups),
      memory(memory) {}

// The form used for reports and for stored runs; `nameMode` itself keeps the text it was given. A
// blank mode becomes the default one, and a mode that is neither of the two constants is only
// lowercased, so "De" gives "de".
std::string QuizPresenter::NormalizeQuizMode(std::string_view mode) {
    if (text::EqualsIgnoreCase(mode, kObjectNameMode))
        return std::string(kObjectNameMode);
    if (text::IsBlank(mode) || text::EqualsIgnoreCase(mode, kDefaultNameMode))
        return std::string(kDefaultNameMode);
    return text::ToLower(mode);
}

std::string_view QuizPresenter::AnswerModeText() const {
    return IsTyped() ? kTypedAnswerMode : kChoiceAnswerMode;
}

// The order matters. PlanRun fills `run` only when it resumes a saved run, and that decides the
// branch below. A new progress record is created only after the session has started, because
// BuildRunConfig reads the question ids from the session.
void QuizPresenter::OnNavigatedTo(const QuizArgs& args) {
    PrepareEntry();
    const std::optional<QuizPlan> plan = PlanRun(args);
    if (!plan)
        return AbortAndGoBack();
    const QuizRequest asked = AdoptPlan(*plan);
    if (!StartSession(asked, plan->review))
        return AbortAndGoBack();
    if (run) {
        // False means that the screen is already being left, through the results or back, so
        // nothing more may be shown.
        if (!ContinueSavedRun())
            return;
    } else {
        run = runs.CreateProgress(BuildRunConfig(asked, plan->review));
        progressId = run->id;
        points = 0;
        answered = 0;
        correct = 0;
    }
    ShowRun();
}

// StopRun switches guided mode off, so it has to come before guided mode is switched on here.
// Clearing `run` matters too: a leftover one would make OnNavigatedTo treat a new quiz as a
// resumed one.
void QuizPresenter::PrepareEntry() {
    // Coming back to the screen through the back stack starts afresh from the same arguments.
    if (session)
        StopRun();
    SetPicking(false);
    guidedMode.SetGuidedMode(true);
    run.reset();
    result.reset();
    progressId.clear();
    requestedTargets.clear();
    requestedMode.clear();
}

// Sources in order of precedence: the resume id in the arguments, a remembered run for the same
// targets and mode, the request itself, and last the current selection. An empty result means that
// a saved run was asked for but cannot be used.
std::optional<QuizPresenter::QuizPlan> QuizPresenter::PlanRun(const QuizArgs& args) {
    const QuizRequest* request = args.request ? &*args.request : nullptr;
    std::string resumeId = args.resumeProgressId;
    if (resumeId.empty() && request && memory && !memory->RunFor(request->targets, request->mode).empty())
        // Built again for another shape of the window: the run goes on.
        resumeId = memory->RunFor(request->targets, request->mode);
    if (request) {
        requestedTargets = request->targets;
        requestedMode = request->mode;
    }
    // Has to follow the lookup above. It happens whether or not a run matched, so a remembered run
    // serves one entry at most.
    if (memory)
        memory->Forget();

    if (!resumeId.empty())
        return PlanSavedRun(resumeId);
    // Extra targets mark a review by being present, even as an empty list, whereas ordered ids do
    // so only when there are some.
    if (request)
        return QuizPlan{.request = *request,
                        .review = request->extraTargets.has_value() ||
                                  (request->orderedIds && !request->orderedIds->empty())};
    return QuizPlan{.request = {.targets = viewer.Selection().Set().Selected(),
                                .partStates = CapturePartStates(viewer.Model().Scene(), loop.GetClock()),
                                .mode = settings.Values().contentLanguage}};
}

// Besides making the plan, this sets `run`, `progressId` and the answer mode in the user's
// settings. Both checks come before any of that, so a refused run leaves the state as PrepareEntry
// left it.
std::optional<QuizPresenter::QuizPlan> QuizPresenter::PlanSavedRun(const std::string& resumeId) {
    std::optional<QuizProgress> saved = runs.TryGetProgress(resumeId);
    if (!saved) {
        log.Warning("The saved quiz run '{}' is not there", resumeId);
        return std::nullopt;
    }
    if (!saved->config.resumable) {
        log.Warning("The saved quiz run '{}' cannot be resumed", saved->id);
        return std::nullopt;
    }
    run = std::move(saved);
    progressId = run->id;
    // The run's own answer mode replaces the user's current setting. Any stored text other than
    // the typed mode counts as choice.
    settings.Set(&UserSettingsData::quizAnswerMode, text::EqualsIgnoreCase(run->config.answerMode, kTypedAnswerMode)
                                                        ? QuizAnswerMode::Typed
                                                        : QuizAnswerMode::Choice);
    // The stored question order is passed on with `keepOrder`, because the run is resumed by a
    // bare count of answers: after 3 answers, that count only fits if the first three questions
    // are the same as before. The part states are taken from the scene as it is now.
    return QuizPlan{.request = {.targets = Handles(sceneIds.ResolveIds(run->config.targetIds)),
                                .partStates = CapturePartStates(viewer.Model().Scene(), loop.GetClock()),
                                .mode = run->config.kind,
                                .orderedIds = run->config.questionOrder,
                                .keepOrder = true},
                    .review = run->config.scope.scopeKind == kReviewScopeKind};
}

// Copies the plan into the members that the rest of the run reads and returns the request for the
// session. `missed` and `judgedQuestion` are reset here, before ContinueSavedRun fills them again
// from a saved run.
QuizRequest QuizPresenter::AdoptPlan(const QuizPlan& plan) {
    targets = LiveDistinctHandles(plan.request.targets);
    partStates = plan.request.partStates;
    nameMode = plan.request.mode;
    std::optional<std::vector<Handle<SceneObject>>> extras = plan.request.extraTargets;
    // Counted before the list is narrowed down, so that the log shows how many extra targets were
    // given and how many remained.
    const std::size_t extrasGiven = extras ? extras->size() : 0;
    if (extras)
        extras = LiveDistinctHandles(*extras);
    missed.clear();
    judgedQuestion = 0;

    const QuizRequest asked{.targets = targets,
                            .partStates = partStates,
                            .mode = nameMode,
                            .extraTargets = std::move(extras),
                            .orderedIds = plan.request.orderedIds,
                            .keepOrder = plan.request.keepOrder};
    log.Info("A quiz opens: review {}, {} targets, {} extra targets of {} given, {} ordered ids, name mode '{}'",
             plan.review, targets.size(), asked.extraTargets ? asked.extraTargets->size() : 0, extrasGiven,
             asked.orderedIds ? asked.orderedIds->size() : 0, nameMode);
    return asked;
}

// When Start fails, `session` stays set; the caller's AbortAndGoBack ends and clears it.
bool QuizPresenter::StartSession(const QuizRequest& asked, bool review) {
    session = sessionFactory.CreateSession(asked);
    if (!session) {
        log.Error("No quiz can be made: review {}, {} targets, {} extra targets, {} ordered ids", review,
                  targets.size(), asked.extraTargets ? asked.extraTargets->size() : 0,
                  asked.orderedIds ? asked.orderedIds->size() : 0);
        return false;
    }
    const std::string_view kindName = session->Kind() == QuizKind::Labels ? "label quiz" : "structure quiz";
    log.Info("A {} of {} questions", kindName, session->QuestionCount());
    if (!session->Start()) {
        log.Error("The {} of {} questions did not start", kindName, session->QuestionCount());
        return false;
    }
    return true;
}

// Takes the totals over from the saved run and moves the session to the first open question.
// Returns true only if there is a question left to show; otherwise the run has been finished or
// aborted here.
bool QuizPresenter::ContinueSavedRun() {
    const int count = session->QuestionCount();
    // Stored counts may not fit the session just made, for instance when it has fewer questions.
    // With 12 answers stored and 10 questions, `answered` becomes 10 and the run is finished
    // below.
    answered = std::clamp(run->answered, 0, count);
    correct = std::clamp(run->correct, 0, count);
    points = std::max(run->points, 0);
    // Misses of earlier sittings stay missed.
    for (SceneObject* object : sceneIds.ResolveIds(run->missedIds))
        missed.emplace_back(object);
    if (answered >= count) {
        // Left after its last answer: all that is left is to finish it.
        log.Info("The saved quiz run '{}' had every answer; it is finished now", progressId);
        // ShowRun is skipped on this path, and Finish reads the elapsed time from the view, so the
        // counter has to be given the saved seconds first.
        view.StartElapsedCounter(run->seconds);
        // The score comes from the stored counts, since this session has judged no answer itself.
        Finish(QuizScore(correct, count));
        return false;
    }
    if (!session->Resume(answered, correct)) {
        log.Warning("The saved quiz run '{}' cannot resume after {} of {} answers", progressId, run->answered, count);
        AbortAndGoBack();
        return false;
    }
    // Question numbers start at 1, so after 3 answers the questions 1 to 3 count as judged and
    // question 4 is open.
    judgedQuestion = answered;
    return true;
}

void QuizPresenter::ShowRun() {
    events.ReportQuizStarted(AnswerModeText(), NormalizeQuizMode(nameMode), session->QuestionCount(),
                             static_cast<int>(targets.size()));
    SetQuizTimer(true);

    Subscribe();
    view.BindElements();
    view.ShowQuiz();
    view.StartElapsedCounter(run ? run->seconds : 0);
    view.SetTotalText(std::to_string(session->QuestionCount()));
    view.SetNameModeState(nameMode == kObjectNameMode);
    view.SetAnswerModeState(IsTyped());
    ApplyAnswerMode();
    ShowQuestion();
    ApplyViewportInsets();
    // The session pointer is handed over only to be compared later, so that the task can tell
    // whether its own run is still the current one.
    focus = RunGuardedAsync(
        [this, started = session.get(), token = focusing.Renew()] { return FocusRetryAsync(started, token); },
        std::string(kFocusOperation));
}

// Clearing first keeps a second call from connecting the handlers twice, which would handle one
// click two times.
void QuizPresenter::Subscribe() {
    viewEvents.Clear();
    viewEvents += view.nextRequested.Connect([this] { OnNextRequested(); });
    viewEvents += view.finishRequested.Connect([this] { OnFinishRequested(); });
    viewEvents += view.answerModeToggleRequested.Connect([this] { OnAnswerModeToggled(); });
    viewEvents += view.objectNameModeRequested.Connect([this] { SetNameMode(std::string(kObjectNameMode)); });
    // The content language is read at the click, so a change made in the settings during the quiz
    // is picked up.
    viewEvents += view.languageModeRequested.Connect([this] { SetNameMode(settings.Values().contentLanguage); });
    viewEvents += view.typedTextChanged.Connect([this](const std::string& text) { OnTypedTextChanged(text); });
    viewEvents += view.typedAnswerChosen.Connect([this](const std::string& text) { OnTypedAnswerChosen(text); });
    viewEvents += view.choiceSelected.Connect([this](int index) { OnChoiceSelected(index); });
    viewEvents += view.layoutChanged.Connect([this] { ApplyViewportInsets(); });
}

// Stops the run without saving it and without touching picking; both are left to the callers. It
// may run when no session exists, and the timer event is then sent only if the timer was still on.
void QuizPresenter::StopRun() {
    focusing.Cancel();
    viewEvents.Clear();
    ClearViewportInsets();
    guidedMode.SetGuidedMode(false);
    view.HideQuiz();
    if (session) {
        session->End();
        session.reset();
    }
    SetQuizTimer(false);
}

// The session is gone before the navigation starts, so OnNavigatedFrom finds none and saves no
// progress for an aborted run.
void QuizPresenter::AbortAndGoBack() {
    StopRun();
    SetPicking(true);
    GoBackOrHome();
}

// Progress has to be saved before StopRun hides the quiz and drops the session. After Finish the
// session is already empty, so a finished run is neither saved again nor remembered as one to go
// on with. Only a run opened with a request that names targets is remembered, since targets and
// mode are the key by which PlanRun looks it up.
void QuizPresenter::OnNavigatedFrom() {
    SetPicking(true);
    if (session && !text::IsBlank(progressId)) {
        SaveRunProgress();
        if (memory && !requestedTargets.empty())
            memory->Remember(progressId, requestedTargets, requestedMode);
    }
    StopRun();
}

// Does the work of StopRun except for hiding the quiz: nothing is called on the view here.
// Progress is not saved either.
void QuizPresenter::OnDispose() {
    focusing.Cancel();
    viewEvents.Clear();
    ClearViewportInsets();
    guidedMode.SetGuidedMode(false);
    if (session) {
        session->End();
        session.reset();
    }
    SetQuizTimer(false);
}

// Needs `session` and `targets` to be set. Dead targets, blank ids and repeated ids are left out
// of the stored lists.
QuizConfig QuizPresenter::BuildRunConfig(const QuizRequest& request, bool review) const {
    std::string contentId = viewer.Model().ModelKey().Key();
    if (text::IsBlank(contentId))
        contentId = request.partStates ? request.partStates->label : std::string();
    std::vector<std::string> targetIds;
    for (const Handle<SceneObject>& target : targets)
        if (target)
            AppendOnce(targetIds, sceneIds.EncodeId(target.Get()));
    std::vector<std::string> questionIds;
    for (const std::string& id : session->QuestionIds())
        AppendOnce(questionIds, id);

    QuizConfig config;
    config.scope.scopeKind = review ? kReviewScopeKind : kStandardScopeKind;
    config.scope.contentId = contentId;
    // Only the first few ids form the key, so two runs whose targets differ only after those share
    // it. Without any id the content id stands in.
    const std::size_t keyCount = std::min(targetIds.size(), kKeyTargetCount);
    config.scope.targetsKey = keyCount ? text::Join(std::span(targetIds).first(keyCount), kIdSeparator) : contentId;
    config.scope.title = BuildRunTitle(contentId);
    config.scope.needsModel = true;
    config.answerMode = AnswerModeText();
    config.kind = NormalizeQuizMode(nameMode);
    config.targetIds = std::move(targetIds);
    // Copied here and moved on the next line; the other way round, `extraIds` would be taken from
    // a moved-from list.
    config.extraIds = questionIds;
    config.questionOrder = std::move(questionIds);
    config.resumable = true;
    return config;
}

// Falls back from the target names to the content id and then to a translated default. The limit
// counts names already collected, so a repeated or blank name does not use up a place.
std::string QuizPresenter::BuildRunTitle(std::string_view contentId) const {
    std::vector<std::string> names;
    for (const Handle<SceneObject>& target : targets)
        if (target && names.size() < kTitleNameCount)
            AppendOnce(names, target->Name());
    if (!names.empty())
        return text::Join(names, kNameSeparator);
    if (!text::IsBlank(contentId))
        return std::string(contentId);
    return Tr(localization, kDefaultTitleKey);
}

// Also called when the name mode or answer mode changes in the middle of a question. It opens the
// answer controls again even if the question has been answered, which is why Judge has to
// recognise a question it has already scored.
void QuizPresenter::ShowQuestion() {
    if (!session)
        return;
    const QuizQuestion& question = session->CurrentQuestion();
    view.SetCounterText(std::to_string(question.number));
    view.SetNextVisible(false);
    if (IsTyped()) {
        const std::vector<std::string>& all = session->AllAnswerNames();
        // Suggestions are drawn from the names of the whole quiz; if the session offers none, the
        // current question's own options serve instead.
        answerNames = AnswerNames(all.empty() ? std::span<const std::string>(question.options) : std::span(all));
        view.ResetTypedInput();
        view.SetAnswerFieldEnabled(true);
        view.ShowSuggestions({});
    } else {
        view.ShowOptions(question.options);
        view.SetOptionsEnabled(true);
    }
}

// Scores each question once. A question counts as judged if it was answered in this sitting or if
// the stored run has an answer for it, where question 5 has index 4. A repeated answer is only
// compared, ignoring case, so that the view can show whether it was right; score, misses and
// record stay as they are.
bool QuizPresenter::Judge(std::string_view answer) {
    const QuizQuestion& question = session->CurrentQuestion();
    const bool judged =
        judgedQuestion >= question.number || runs.IsAnswered(progressId, std::max(question.number - 1, 0));
    if (judged)
        return answer == question.correct || text::EqualsIgnoreCase(answer, question.correct);
    const bool right = session->CheckAnswer(answer);
    judgedQuestion = question.number;
    SceneObject* target = question.target.Get();
    // Several questions can share a target, so it is added only if it is not there yet. A target
    // that no longer exists is not noted as missed, though the answer still counts as wrong.
    if (!right && target && std::ranges::none_of(missed, [&](const auto& entry) { return entry.Get() == target; }))
        missed.emplace_back(target);
    // The totals have to be updated first, because RecordAnswer stores them together with the
    // answer.
    ApplyScore(right);
    RecordAnswer(answer, right);
    return right;
}

void QuizPresenter::OnChoiceSelected(int index) {
    if (!session || IsTyped())
        return;
    const std::string chosen = view.GetOptionText(index);
    const std::string correctText = session->CurrentQuestion().correct;
    Judge(chosen);
    view.MarkOptions(index, correctText);
    view.SetOptionsEnabled(false);
    view.SetNextVisible(true);
}

void QuizPresenter::OnTypedTextChanged(const std::string& text) {
    if (!session || !IsTyped())
        return;
    view.ShowSuggestions(answerNames.Suggest(text));
}

void QuizPresenter::OnTypedAnswerChosen(const std::string& text) {
    if (!session)
        return;
    const std::string correctText = session->CurrentQuestion().correct;
    const bool right = Judge(text);
    view.SetAnswerFieldEnabled(false);
    view.ShowTypedResult(text, right, correctText);
    view.SetNextVisible(true);
}

// The lower limit applies after each answer, not just at the end: a wrong answer at 0 points
// leaves 0, and the next right one counts in full.
void QuizPresenter::ApplyScore(bool right) {
    ++answered;
    points = std::max(points + (right ? kRightPoints : kWrongPoints), 0);
    if (right)
        ++correct;
}

// Stores the answer with the running totals. The answered count is never written lower than the
// question's number: if question 4 is answered while the count is 3, 4 is stored. A target that is
// gone is stored with an empty id.
void QuizPresenter::RecordAnswer(std::string_view chosen, bool right) {
    if (!session || text::IsBlank(progressId))
        return;
    const QuizQuestion& question = session->CurrentQuestion();
    QuizAnswer answer;
    answer.targetId = question.target ? sceneIds.EncodeId(question.target.Get()) : std::string();
    answer.chosen = std::string(chosen);
    answer.correct = question.correct;
    answer.isCorrect = right;
    answer.questionIndex = std::max(question.number - 1, 0);
    answer.seconds = view.ElapsedSeconds();
    answer.answeredTicks = ToTicks(loop.GetClock().UtcNow());
    runs.UpdateProgress(progressId, answer, std::max(answered, question.number), correct, points, answer.seconds,
                        AnswerModeText(), NormalizeQuizMode(nameMode));
}

// Writes the totals and the elapsed time without adding an answer, for a run that is left before
// its end.
void QuizPresenter::SaveRunProgress() {
    runs.UpdateProgress(progressId, std::nullopt, answered, correct, points, view.ElapsedSeconds(), AnswerModeText(),
                        NormalizeQuizMode(nameMode));
}

void QuizPresenter::OnNextRequested() {
    if (!session)
        return;
    // After the last question the quiz ends without the confirmation that OnFinishRequested asks
    // for.
    if (!session->HasNext())
        return FinishQuiz();
    session->Next();
    ShowQuestion();
}

// The session has to learn the mode before ShowQuestion reads the question again. The cast gives
// null for a session that does not support modes, and also for no session at all; then only the
// switch in the view changes.
void QuizPresenter::SetNameMode(std::string mode) {
    if (mode == nameMode)
        return;
    nameMode = std::move(mode);
    view.SetNameModeState(nameMode == kObjectNameMode);
    if (auto* aware = dynamic_cast<IQuizModeAware*>(session.get()))
        aware->SetMode(nameMode);
    ShowQuestion();
}

// The setting is written first, because the calls after it ask IsTyped for the new mode. Answers
// stored from here on carry that mode, also within a run begun in the other one.
void QuizPresenter::OnAnswerModeToggled() {
    settings.Set(&UserSettingsData::quizAnswerMode, IsTyped() ? QuizAnswerMode::Choice : QuizAnswerMode::Typed);
    view.SetAnswerModeState(IsTyped());
    ApplyAnswerMode();
    ShowQuestion();
}

void QuizPresenter::ApplyAnswerMode() {
    view.SetChoiceContainerVisible(!IsTyped());
    view.SetTypedContainerVisible(IsTyped());
    // Swapping the containers can change the size of the panel, so the inset is read again.
    ApplyViewportInsets();
}

// The panel's inset goes into one of two arguments: 300 gives (300, 0) in landscape and (0, 300)
// otherwise. Writing both each time clears the old value when the window is turned.
void QuizPresenter::ApplyViewportInsets() {
    const float inset = view.GetPanelInset();
    const bool landscape = view.IsLandscape();
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetViewportInsets(landscape ? inset : 0, landscape ? 0 : inset);
    framing.SetInsets(0, 0);
}

void QuizPresenter::ClearViewportInsets() {
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetViewportInsets(0, 0);
    framing.SetInsets(0, 0);
}

void QuizPresenter::SetPicking(bool enabled) {
    viewer.Selection().PickingSwitch().SetEnabled(enabled);
}

void QuizPresenter::SetQuizTimer(bool active) {
    // The event is sent only when the state changes, so Finish and a later StopRun together stop
    // the timer once.
    if (std::exchange(timerActive, active) != active)
        events.SetTimer(UsageTimer::Quiz, active);
}

// Repeats until the session reports its target as shown, the attempts run out or the run ends.
// Sessions without the focus check leave at once.
Task<> QuizPresenter::FocusRetryAsync(const IQuizSession* started, CancellationToken token) {
    auto* check = dynamic_cast<IQuizFocusCheck*>(session.get());
    if (!check || session.get() != started)
        co_return;
    co_await NextFrame(token);
    co_await NextFrame(token);
    co_await Delay(Seconds(0.25), token);
    co_await NextFrame(token);
    for (int attempt = 0; attempt < kFocusAttempts; ++attempt) {
        // `check` points into the session, so it may be used only while that session is still the
        // current one. Every wait can end it, hence the test at the start of each attempt.
        if (session.get() != started)
            co_return;
        ApplyViewportInsets();
        if (check->IsTargetShown())
            co_return;
        co_await Delay(Seconds(0.1), token);
        co_await NextFrame(token);
    }
}

void QuizPresenter::OnFinishRequested() {
    if (!session)
        return;
    // With 10 questions and 7 answers the user is asked about the 3 left; with none left the quiz
    // finishes without asking.
    const int left = session->QuestionCount() - answered;
    if (left <= 0)
        return FinishQuiz();
    confirming = RunGuardedAsync([this, asked = session.get(), left] { return ConfirmFinishAsync(asked, left); },
                                 std::string(kConfirmFinishOperation));
}

Task<> QuizPresenter::ConfirmFinishAsync(const IQuizSession* asked, int left) {
    // The pattern comes from the translations and is known only at run time, so it cannot be
    // checked when compiling and has to be wrapped in fmt::runtime.
    const bool finish = co_await popups.ConfirmAsync(
        fmt::format(fmt::runtime(Tr(localization, "study.quiz.finish.confirm"_text)), left),
        Tr(localization, "study.quiz.finish.title"_text));
    // The run may have ended or been replaced while the question was open.
    if (finish && session && session.get() == asked)
        FinishQuiz();
}

void QuizPresenter::FinishQuiz() {
    if (!session)
        return;
    Finish(session->GetScore());
}

// Reached from FinishQuiz and, for a saved run that had every answer, from ContinueSavedRun, so it
// takes the score as an argument instead of asking the session. The session is ended before the
// results open, which keeps OnNavigatedFrom from saving the finished run as one in progress.
void QuizPresenter::Finish(QuizScore score) {
    const int wrong = std::max(0, score.total - score.correct);
    const int seconds = view.ElapsedSeconds();
    events.ReportResultEvent({.answerMode = AnswerModeText(),
                              .kind = NormalizeQuizMode(nameMode),
                              .correct = score.correct,
                              .total = score.total,
                              .percent = score.percent,
                              .wrong = wrong,
                              .targets = static_cast<int>(targets.size()),
                              .seconds = seconds});
    SetQuizTimer(false);

    // Has to be taken before `missed` is cleared below; the ids, the stored result and the review
    // request are all built from it.
    std::vector<Handle<SceneObject>> missedParts = LiveDistinctHandles(missed);
    std::vector<std::string> missedIds;
    for (const Handle<SceneObject>& part : missedParts)
        AppendOnce(missedIds, EncodeObjectId(part.Get()));
    const std::string missedText =
        missedIds.empty()
            ? std::string(kNothingMissed)
            : text::Join(std::span(missedIds).first(std::min<std::size_t>(missedIds.size(), 3)), kNameSeparator);
    log.Info("The quiz ends: {} of {} right, {} wrong, {} missed structures with {} ids, {} targets; missed: {}",
             score.correct, score.total, wrong, missedParts.size(), missedIds.size(), targets.size(), missedText);

    missed.clear();
    // Stops the focus task and the view's events before the session goes, so that neither acts on
    // a run that is over.
    focusing.Cancel();
    viewEvents.Clear();
    if (session) {
        session->End();
        session.reset();
    }

    // The request for practising again holds all targets, with the missed ones as extras. When
    // nothing was missed, extras and ordered ids are left empty rather than set to empty lists,
    // since PlanRun would take a present list of extras for a review.
    QuizRequest review{.targets = LiveDistinctHandles(targets),
                       .partStates = partStates,
                       .mode = nameMode,
                       .extraTargets = missedParts.empty() ? std::nullopt : std::optional(missedParts),
                       .orderedIds = missedIds.empty() ? std::nullopt : std::optional(missedIds)};
    // Without a progress id there is no record to close, and `result` stays empty as PrepareEntry
    // left it.
    if (!text::IsBlank(progressId))
        result = runs.FinishProgress(progressId, score.correct, score.total, points, seconds, missedIds);

    ClearViewportInsets();
    guidedMode.SetGuidedMode(false);
    view.HideQuiz();
    SetPicking(true);
    // `answered` goes along with the score because a quiz can be finished early, with questions
    // still open.
    navigation.OpenAsRoot<QuizResultsView>(
        QuizResultsArgs{.score = score, .request = std::move(review), .result = result, .answered = answered});
}

} // namespace soma

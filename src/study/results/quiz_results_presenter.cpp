/*
 * Turns the arguments the screen is opened with into a score, a request and a snapshot of the
 * model, fills the view from them and answers its buttons. OnNavigatedTo has to settle request and
 * snapshot first, because the retry check, RetryQuiz and GoToViewer all read them afterwards.
 * TryBuildRetryRequest decides both whether repeating is offered and what is then opened, with
 * targets that GetRetryTargets looks for in the request, the stored result and the selection.
 * ShowWordedTexts runs again when the language changes, so it works from the stored fields alone.
 * OnNavigatedFrom cuts the connections and drops the request and the result.
 */
#include "study/results/quiz_results_presenter.h"

#include "content/model/part_state_history.h"
#include "content/model/part_states.h"
#include "engine/core/main_loop.h"
#include "engine/text/text.h"
#include "services/settings/prefs_flags.h"
#include "services/vocabulary/content_keys.h"
#include "study/quiz/quiz_choices.h"
#include "study/results/score_texts.h"
#include "study/statistics/quiz_stats_view.h"
#include "ui/quiz_args.h"
#include "viewer/viewer_context.h"

#include <algorithm>

namespace soma {

// These views are named here only as template arguments of the navigation's calls, so declaring
// them is enough.
class ProfileMenuView;
class QuizView;
class ViewerView;

namespace {

bool IsSceneObjectId(std::string_view id) {
    return !text::IsBlank(id) && (id.starts_with(kGroupIdPrefix) || id.starts_with(kPlainIdPrefix));
}

// The ids among the pieces, each once.
std::vector<std::string> SceneObjectIdsOf(std::span<const std::string> pieces) {
    // The search is linear and keeps the order of first appearance: pieces A, B, A with accepted
    // prefixes give A, B. Pieces without either prefix are dropped.
    std::vector<std::string> found;
    for (const std::string& piece : pieces) {
        std::string id(text::Trim(piece));
        if (IsSceneObjectId(id) && std::ranges::find(found, id) == found.end())
            found.push_back(std::move(id));
    }
    return found;
}

} // namespace

// Dependencies are kept as references and must outlive the presenter. Nothing is connected to the
// view or the language until OnNavigatedTo runs.
QuizResultsPresenter::QuizResultsPresenter(QuizResultsView& view, INavigationService& navigation, ILogService& log,
                                           IScoreFeedbackPhrases& phrases, const IViewerContext& viewer,
                                           const IQuizResultHistory& history, const ISceneObjectIds& ids,
                                           ILocalizationService& localization, IPartStateHistory& partStates,
                                           OneShotFlag& oneShot, const MainLoop& loop)
    : ScreenPresenterOf(navigation, log),
      view(view),
      phrases(phrases),
      viewer(viewer),
      history(history),
      ids(ids),
      localization(localization),
      partStates(partStates),
      oneShot(oneShot),
      loop(loop) {}

void QuizResultsPresenter::OnNavigatedTo(const QuizResultsArgs& args) {
    handlers.Clear();
    score = args.score;
    result = args.result;
    request = args.request;
    // The request's own states win over those passed beside it. The snapshot is what GoToViewer
    // puts back, and what a retry starts from when the request has no states.
    snapshot = request && request->partStates ? request->partStates : args.partStates;
    origin = args.origin;

    // A stored result opened without a request gets one made from its scope, so that the rest of
    // the presenter can treat both ways of opening alike.
    if (!request && result) {
        std::vector<Handle<SceneObject>> targets = TargetsFromScope(&result->scope);
        if (!targets.empty()) {
            // The model as it stands now is captured, and the same capture serves as the snapshot
            // and as the made request's states.
            snapshot = CaptureNow();
            request = QuizRequest{.targets = std::move(targets),
                                  .partStates = snapshot,
                                  .mode = text::IsBlank(result->kind) ? std::string(kDefaultNameMode) : result->kind};
            log.Info("The request of result {} was made again with {} targets", result->id, request->targets.size());
        } else {
            log.Warning("No structure of result {} is loaded", result->id);
        }
    }

    // This count goes to the log only. A non-empty extraTargets gives it first, then orderedIds,
    // and otherwise the score: 7 right of 10 logs 3 missed, but 2 if extraTargets holds two
    // entries. The clamp keeps it from going below zero.
    int missed = std::max(score.total - score.correct, 0);
    if (request && request->extraTargets && !request->extraTargets->empty())
        missed = static_cast<int>(request->extraTargets->size());
    else if (request && request->orderedIds)
        missed = static_cast<int>(request->orderedIds->size());
    if (request)
        log.Info("Results {} of {}, with {} targets and {} missed", score.correct, score.total, request->targets.size(),
                 missed);
    else
        log.Info("Results {} of {}", score.correct, score.total);

    // The figure divides as the percentage does: right answers of every question, answered or not.
    view.SetCounts(std::to_string(score.correct), std::to_string(std::max(score.total, 0)));
    // Stays unset when neither the arguments nor a stored result tell it, and then no answered
    // line is shown.
    answered = args.answered;
    if (!answered && result)
        answered = static_cast<int>(result->answers.size());
    ShowWordedTexts();
    // The document's own texts follow the language by themselves; these are made here, so they follow it from here.
    languageFollowing = localization.languageChanged.Connect([this] { ShowWordedTexts(); });

    // One check drives both the button's state and whether its click is connected, so the two
    // cannot disagree. It needs request and snapshot as settled above.
    const bool canRetry = TryBuildRetryRequest().has_value();
    view.SetActiveTab(origin == QuizResultsOrigin::Profile ? score_texts::kProfileTabName
                                                           : score_texts::kContentTabName);
    view.SetCanRetry(canRetry);
    Subscribe(canRetry);
    view.ShowResults();
}

// Rewrites every text that depends on the language. It may run any number of times while the
// screen is open; each run also replaces the rows, which closes an expanded one.
void QuizResultsPresenter::ShowWordedTexts() {
    const int total = std::max(score.total, 0);
    // The line appears only for a quiz with questions left: 7 answered of 10 gives it, 10 of 10
    // gives an empty text, which the view hides. The format is a translation known only at run
    // time, hence fmt::runtime.
    view.SetAnswered(answered && *answered < total
                         ? fmt::format(fmt::runtime(Tr(localization, kAnsweredKey)), std::max(*answered, 0), total)
                         : std::string());
    view.SetPhrase(phrases.PickPhrase(score.percent));
    if (result) {
        view.SetSummary(score_texts::FormatPercent(result->Percent()),
                        score_texts::FormatMinutesSeconds(result->seconds),
                        score_texts::LocalizedTitle(&localization, result->scope.title));
        std::vector<QuizResultRow> rows;
        // One more result is read than is shown, because the displayed one may be among them and
        // is skipped: seven read less that one leaves six. If it is not among them, the size check
        // stops at six.
        for (const QuizResult& earlier : history.GetRecentResults(kHistoryRead)) {
            if (earlier.id == result->id)
                continue;
            if (rows.size() == kHistoryShown)
                break;
            rows.push_back(BuildResultRow(earlier));
        }
        view.SetRows(std::move(rows));
    } else {
        // Without a stored result there is no time or title to show, and earlier rows must be
        // emptied in case a previous opening filled them.
        view.SetSummary(score_texts::FormatPercent(score.percent), {}, {});
        view.SetRows({});
    }
}

void QuizResultsPresenter::Subscribe(bool withRetry) {
    // Clearing first keeps a repeated call from connecting a button twice. It is also why
    // languageFollowing is held apart from handlers: it is connected before this call and would be
    // lost here.
    handlers.Clear();
    handlers += view.closeClicked.Connect([this] { CloseResults(); });
    handlers += view.viewerClicked.Connect([this] { GoToViewer(); });
    // The statistics of every result kept, a step further than the latest ones listed here.
    handlers += view.statisticsClicked.Connect([this] { navigation.Open<QuizStatsView>(); });
    if (withRetry)
        handlers += view.retryClicked.Connect([this] { RetryQuiz(); });
}

void QuizResultsPresenter::OnNavigatedFrom() {
    handlers.Clear();
    // Without this a language change would go on rewriting the texts of a screen that has been
    // left.
    languageFollowing.Disconnect();
    view.SetCanRetry(false);
    view.HideResults();
    request.reset();
    result.reset();
    origin = QuizResultsOrigin::QuizEnded;
}

void QuizResultsPresenter::OnDispose() {
    handlers.Clear();
    // The connected lambdas capture this, so they are cut here as well, for a disposal that no
    // OnNavigatedFrom preceded.
    languageFollowing.Disconnect();
}

QuizResultRow QuizResultsPresenter::BuildResultRow(const QuizResult& entry) {
    QuizResultRow row;
    row.title = text::IsBlank(entry.scope.title) ? Tr(localization, kDefaultTitleKey)
                                                 : score_texts::LocalizedTitle(&localization, entry.scope.title);
    row.scoreText = score_texts::FormatScore(std::to_string(entry.correct), entry.total);
    row.percentText = score_texts::FormatPercent(entry.Percent());
    row.timeText = score_texts::FormatMinutesSeconds(entry.seconds);
    row.phrase = phrases.PickPhrase(entry.Percent());
    return row;
}

std::vector<Handle<SceneObject>> QuizResultsPresenter::NormalizeTargets(std::span<const Handle<SceneObject>> objects) {
    std::vector<Handle<SceneObject>> lifted;
    for (const Handle<SceneObject>& object : objects) {
        SceneObject* present = object.Get();
        if (!present)
            continue;
        // The lift goes one level up. Two tagged siblings become the same parent twice, which is
        // why duplicates are removed after the loop and not before it.
        if (present->Tag() == kGroupTag && present->Parent())
            present = present->Parent();
        lifted.emplace_back(present);
    }
    return LiveDistinctHandles(lifted);
}

std::vector<Handle<SceneObject>> QuizResultsPresenter::CurrentSelection() const {
    const auto& selected = viewer.Selection().Set().Selected();
    return LiveDistinctHandles(selected);
}

std::vector<Handle<SceneObject>> QuizResultsPresenter::ResolveIdList(std::span<const std::string> idList) const {
    if (idList.empty())
        return {};
    std::vector<Handle<SceneObject>> resolved;
    for (SceneObject* object : ids.ResolveIds(idList))
        resolved.emplace_back(object);
    return LiveDistinctHandles(resolved);
}

// The ids come from the comma-separated targetsKey. When there is no scope, or none of its ids
// resolves, the current selection stands in, so a non-empty return does not prove that the
// structures belong to the scope.
std::vector<Handle<SceneObject>> QuizResultsPresenter::TargetsFromScope(const QuizScope* scope) const {
    const std::vector<std::string> pieces =
        scope ? text::SplitTrimmed(scope->targetsKey, ',') : std::vector<std::string>();
    std::vector<Handle<SceneObject>> targets = ResolveIdList(SceneObjectIdsOf(pieces));
    if (!targets.empty())
        return targets;
    return CurrentSelection();
}

// Each answer names its target by id; several answers about one structure give it once.
std::vector<Handle<SceneObject>> QuizResultsPresenter::TargetsFromAnswers(const QuizResult& entry) const {
    std::vector<std::string> answerIds;
    for (const QuizAnswer& answer : entry.answers)
        answerIds.push_back(answer.targetId);
    return ResolveIdList(SceneObjectIdsOf(answerIds));
}

// Takes the first source that still has targets after normalizing: the request, the result's
// scope, the result's answers, then the selection. Sources are never mixed. Normalizing before the
// test matters, since handles whose objects are gone would otherwise make a source look usable.
std::vector<Handle<SceneObject>> QuizResultsPresenter::GetRetryTargets() const {
    if (request)
        if (std::vector<Handle<SceneObject>> targets = NormalizeTargets(request->targets); !targets.empty())
            return targets;
    if (result) {
        if (std::vector<Handle<SceneObject>> targets = NormalizeTargets(TargetsFromScope(&result->scope));
            !targets.empty())
            return targets;
        if (std::vector<Handle<SceneObject>> targets = NormalizeTargets(TargetsFromAnswers(*result)); !targets.empty())
            return targets;
    }
    return NormalizeTargets(CurrentSelection());
}

std::optional<PartSetSnapshot> QuizResultsPresenter::CaptureNow() const {
    return CapturePartStates(viewer.Model().Scene(), loop.GetClock());
}

// Changes nothing, so it serves as a check on opening and again as the builder on a click. Only
// targets, states and mode are filled in; extraTargets and orderedIds of the earlier request are
// not carried over.
std::optional<QuizRequest> QuizResultsPresenter::TryBuildRetryRequest() const {
    std::vector<Handle<SceneObject>> targets = GetRetryTargets();
    if (targets.empty())
        return std::nullopt;
    // The request's states come first, then the snapshot; the model is captured afresh only when
    // neither exists.
    std::optional<PartSetSnapshot> states;
    if (request && request->partStates)
        states = request->partStates;
    else if (snapshot)
        states = snapshot;
    else
        states = CaptureNow();
    if (!states)
        return std::nullopt;
    // A blank mode counts as none: the request's is tried, then the result's kind, then the
    // default stays.
    std::string mode(kDefaultNameMode);
    if (request && !text::IsBlank(request->mode))
        mode = request->mode;
    else if (result && !text::IsBlank(result->kind))
        mode = result->kind;
    return QuizRequest{.targets = std::move(targets), .partStates = std::move(states), .mode = std::move(mode)};
}

void QuizResultsPresenter::RetryQuiz() {
    // Built anew at the click, because structures present when the screen opened may have gone
    // since.
    std::optional<QuizRequest> retry = TryBuildRetryRequest();
    if (!retry) {
        log.Warning("The quiz cannot be repeated: its structures or the model's state are gone");
        return;
    }
    // The model is put back before the quiz opens, so that the quiz starts from these states. The
    // log line must also precede the move of the request below.
    RestorePartStates(partStates, *retry->partStates);
    log.Info("The quiz is repeated on {} structures, from '{}', in mode {}", retry->targets.size(),
             retry->partStates->label, retry->mode);
    navigation.Open<QuizView>(QuizArgs{.request = std::move(*retry)});
}

void QuizResultsPresenter::GoToViewer() {
    log.Info("To the viewer; snapshot {}, request {}, result {}", snapshot.has_value(), request.has_value(),
             result.has_value());
    if (snapshot) {
        RestorePartStates(partStates, *snapshot);
        log.Info("The model is shown as before the quiz");
    } else {
        log.Info("No state of the model to put back");
    }
    viewer.Selection().Controller().ClearSelection();
    // The model from the front, as at the start, rather than from wherever the quiz turned it; the viewer frames it
    // on arrival.
    viewer.Camera().Controller().ResetView();
    // Set before the viewer is opened, so that the flag already stands when the viewer arrives.
    oneShot.SetOneShot();
    navigation.OpenAsRoot<ViewerView>();
}

void QuizResultsPresenter::CloseResults() {
    // After a quiz, closing is the same as going to the viewer, including the restored model. Only
    // results opened from the profile go back, or make the profile the root when there is nothing
    // to go back to.
    if (origin != QuizResultsOrigin::Profile) {
        GoToViewer();
        return;
    }
    log.Info("The results close back to the profile");
    if (navigation.CanGoBack())
        navigation.GoBack();
    else
        navigation.OpenAsRoot<ProfileMenuView>();
}

} // namespace soma

// The quiz, results and statistics screens in the whole program over the small test body: quizzes run to their
// results by choice and by typing, a run survives a restart and is continued from the home screen, and the statistics
// count what was finished.
#include "content/model/part_states.h"
#include "engine/io/preferences.h"
#include "engine/text/dates.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "home/home_presenter.h"
#include "services/settings/prefs_flags.h"
#include "study/quiz/quiz_config_manager.h"
#include "study/quiz_screen/quiz_presenter.h"
#include "study/results/quiz_results_presenter.h"
#include "study/results/score_texts.h"
#include "study/statistics/quiz_stats_presenter.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/viewer_context.h"

#include <gtest/gtest.h>

namespace soma {

class ContentLoadingView;

namespace {

using namespace testing;

constexpr std::string_view kArmBones = "bone_arm(r)";
constexpr std::string_view kArmMuscles = "muscle1_muscle2_muscle3_arm(r)";

struct QuizProgram : Test, ProgramScreens, WholeProgram {
    static WholeProgramOptions WithBody(const ProgramScreens& screens) {
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        return options;
    }

    QuizProgram() : WholeProgram(WithBody(*this)) {
        AwaitHome();
        // Started again without the walkthrough of a first start, which would lie over the home screen.
        Restart();
        AwaitHome();
    }

    void AwaitHome() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        // The busy overlay of the launch stays its least time.
        Frames().RunFor(3.5s);
        GetEngine().preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
        GetEngine().preferences.Save();
    }
    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    template <class T>
    T& Top() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<T&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    void OpenModel(std::string_view key) {
        Get<INavigationService>().Open<ContentLoadingView>(
            ContentLoadingArgs{.key = std::string(key), .resetViewAfterLoad = true});
        Frames().RunUntil([&] { return TopName() == "ViewerView"; }, 120s);
    }
    SceneObject* Part(std::string_view name) { return GetEngine().scene.Find(name, Inactive::Include); }
    // As the viewer opens the quiz on its selection.
    void StartQuiz(std::vector<SceneObject*> parts) {
        QuizRequest request;
        for (SceneObject* part : parts)
            request.targets.emplace_back(part);
        request.partStates = CapturePartStates(Get<IViewerContext>().Model().Scene(), GetEngine().loop.GetClock());
        request.mode = "en";
        Get<INavigationService>().Open<QuizView>(QuizArgs{.request = request});
        Frames().RunFor(1s);
        ASSERT_EQ(TopName(), "QuizView");
    }
    QuizPresenter& Quiz() { return Top<QuizPresenter>(); }
    std::string Text(std::string_view name) {
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        return label ? label->Text() : std::string("<none>");
    }
    std::string Correct() { return Quiz().CurrentQuestion()->correct; }
    // Clicks the right option, or a wrong one.
    void Choose(bool right) {
        const std::string correct = Correct();
        for (int index = 0; index < QuizView::kOptionCount; ++index) {
            const std::string name = fmt::format("{}{}", QuizView::kOptionPrefix, index);
            ui::Element* option = Ui().Find(name);
            if (!option || !option->IsDisplayed())
                continue;
            const std::string text = option->FindAll<ui::Label>({.className = QuizView::kOptionLabelClass})[0]->Text();
            if ((text == correct) == right) {
                ASSERT_TRUE(Ui().Click(name));
                Frames().RunFor(0.3s);
                return;
            }
        }
        FAIL() << "no option to choose";
    }
    // Types the start of the name and takes the suggestion of the whole name.
    void Type(std::string_view name, std::size_t typed = 4) {
        ASSERT_TRUE(Ui().Type(QuizView::kAnswerFieldName, name.substr(0, typed)));
        Frames().RunFor(0.3s);
        ui::Element* list = Ui().Find(QuizView::kAnswerListName);
        for (ui::Element* row : list->FindAll({.className = QuizView::kListItemClass}))
            if (row->Tooltip() == name) {
                ASSERT_TRUE(Ui().Click(*row));
                Frames().RunFor(0.3s);
                return;
            }
        FAIL() << "no suggestion of " << name;
    }
    void Next() {
        ASSERT_TRUE(Ui().Click(QuizView::kNextName));
        Frames().RunFor(0.5s);
    }
    // The screen in both shapes of the window and both themes.
    void SaveLooks(std::string_view name) {
        ThemeService& theme = Get<ThemeService>();
        for (const auto& [size, shape] : {std::pair{glm::ivec2(1280, 800), "landscape"}, {{420, 820}, "portrait"}}) {
            GetEngine().window.Resize(size);
            Frames().RunFor(1s);
            for (const auto& [look, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                theme.SetTheme(look);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("study/{}-{}-{}", name, shape, tone));
            }
        }
        // Russian, a third longer, upright in the light.
        theme.SetTheme(Theme::Light);
        Get<ILocalizationService>().SetLanguage("ru");
        Frames().RunFor(0.5s);
        Ui().SaveScreenshot(fmt::format("study/{}-portrait-light-ru", name));
        Get<ILocalizationService>().SetLanguage("en");
        GetEngine().window.Resize({1280, 800});
        Frames().RunFor(1s);
    }
};

TEST_F(QuizProgram, ALandmarkQuizOnTheHumerusRunsToItsResultsByChoiceAndByTyping) {
    OpenModel(kArmBones);
    StartQuiz({Part("Humerus (r)")});
    EXPECT_EQ(Text(QuizView::kCounterName), "1 / 2");
    EXPECT_FALSE(Get<IViewerContext>().Selection().PickingSwitch().Enabled()) << "taps on the model pick nothing";
    SaveLooks("quiz-choice");
    ASSERT_EQ(TopName(), "QuizView") << "turning the window keeps the quiz";
    EXPECT_EQ(Text(QuizView::kCounterName), "1 / 2");

    // The answers are kept as given: a label rewritten under them, as a change of language may, changes no score.
    int right = -1;
    std::vector<ui::Label*> labels;
    for (int index = 0; index < QuizView::kOptionCount; ++index) {
        ui::Element* option = Ui().Find(fmt::format("{}{}", QuizView::kOptionPrefix, index));
        labels.push_back(option->FindAll<ui::Label>({.className = QuizView::kOptionLabelClass})[0]);
        if (labels.back()->Text() == Correct())
            right = index;
    }
    ASSERT_GE(right, 0);
    std::vector<std::string> shown;
    for (ui::Label* label : labels) {
        shown.push_back(label->Text());
        label->SetText("Überschrieben");
    }
    ASSERT_TRUE(Ui().Click(fmt::format("{}{}", QuizView::kOptionPrefix, right)));
    Frames().RunFor(0.3s);
    for (std::size_t index = 0; index < labels.size(); ++index)
        labels[index]->SetText(shown[index]);
    Frames().RunFor(0.2s);
    EXPECT_EQ(Quiz().Correct(), 1);
    EXPECT_EQ(Quiz().Points(), QuizPresenter::kRightPoints);
    Ui().SaveScreenshot("study/quiz-choice-answered-landscape-light");
    Next();
    EXPECT_EQ(Text(QuizView::kCounterName), "2 / 2");

    // Latin names from the menu, then the language's again: the same question, reworded.
    const std::string english = Correct();
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    Frames().RunFor(0.3s);
    Ui().SaveScreenshot("study/quiz-menu-landscape-light");
    EXPECT_FALSE(Ui().Find(QuizView::kHintName)->IsDisplayed()) << "the hint goes once the menu was opened";
    EXPECT_EQ(GetEngine().preferences.GetInt(QuizView::kHintPreference), 1);
    ASSERT_TRUE(Ui().Click(QuizView::kObjectModeName));
    Frames().RunFor(0.3s);
    EXPECT_EQ(Quiz().NameMode(), kObjectNameMode);
    EXPECT_THAT(Correct(), AnyOf("Caput humeri", "Epicondylus lateralis humeri"));
    EXPECT_EQ(Text(QuizView::kCounterName), "2 / 2");
    ASSERT_TRUE(Ui().Click(QuizView::kLanguageModeName));
    Frames().RunFor(0.3s);
    EXPECT_EQ(Correct(), english);
    EXPECT_EQ(Quiz().Answered(), 1);

    // Typing instead, from the same menu.
    ASSERT_TRUE(Ui().Click(QuizView::kTypedModeName));
    Frames().RunFor(0.3s);
    // Escape closes the menu, as it closes every pop-up, and leaves the quiz where it is.
    Ui().Press(Key::Escape);
    Frames().RunFor(0.3s);
    EXPECT_FALSE(Ui().Find(QuizView::kPopupName)->IsDisplayed());
    EXPECT_EQ(TopName(), "QuizView");
    EXPECT_EQ(Get<IUserSettings>().Values().quizAnswerMode, QuizAnswerMode::Typed);
    const std::string correct = Correct();
    ASSERT_TRUE(Ui().Type(QuizView::kAnswerFieldName, correct.substr(0, 4)));
    Frames().RunFor(0.3s);
    Ui().SaveScreenshot("study/quiz-typed-landscape-light");
    // Enter takes the first suggestion.
    Ui().Press(Key::Enter);
    Frames().RunFor(0.3s);
    EXPECT_EQ(Quiz().Correct(), 2);
    Ui().SaveScreenshot("study/quiz-typed-answered-landscape-light");
    Next();

    ASSERT_EQ(TopName(), "QuizResultsView");
    EXPECT_TRUE(Get<IViewerContext>().Selection().PickingSwitch().Enabled());
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "2");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), "/ 2");
    EXPECT_EQ(Text(QuizResultsView::kPercentName), "100%");
    EXPECT_EQ(Get<IQuizResultHistory>().GetRecentResults(10).size(), 1u);
    EXPECT_FALSE(Get<IQuizConfigManager>().GetLatestProgress()) << "a finished run is no longer in progress";
    SaveLooks("results");

    // The statistics of every result are a step away, and back comes to the results.
    ASSERT_TRUE(Ui().Click(QuizResultsView::kStatisticsName));
    Frames().RunFor(1s);
    ASSERT_EQ(TopName(), "QuizStatsView");
    EXPECT_EQ(Text(QuizStatsView::kCountName), "1");
    Get<INavigationService>().GoBack();
    Frames().RunFor(1s);
    ASSERT_EQ(TopName(), "QuizResultsView");

    // To the model: the viewer alone, the selection cleared and told that a quiz ended.
    ASSERT_TRUE(Ui().Click(QuizResultsView::kViewerName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "ViewerView");
    EXPECT_EQ(Get<NavigationService>().Depth(), 1u);
    EXPECT_THAT(Get<IViewerContext>().Selection().Set().Selected(), IsEmpty());
    EXPECT_FALSE(Get<OneShotFlag>().ConsumeOneShot()) << "the viewer took the word that a quiz ended";

    Get<INavigationService>().Open<QuizStatsView>();
    Frames().RunFor(1s);
    EXPECT_EQ(Text(QuizStatsView::kCountName), "1");
    EXPECT_EQ(Text(QuizStatsView::kAverageName), "100%");
    EXPECT_EQ(Text(QuizStatsView::kBestName), "40");
    const std::vector<ui::Element*> bars =
        Ui().Find(QuizStatsView::kChartName)->FindAll({.className = QuizStatsView::kBarClass});
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->InlineStyle("background-color"), "rgba(51, 199, 89, 1)") << "a day of 100 % has the high token";
    SaveLooks("stats");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(QuizProgram, AStructureQuizOnTheArmsMusclesSurvivesARestartAndIsContinuedFromHome) {
    OpenModel(kArmMuscles);
    StartQuiz({Part("Musculus biceps brachii (r)"), Part("Musculus brachialis (r)")});
    EXPECT_EQ(Text(QuizView::kCounterName), "1 / 2");
    Choose(false);
    EXPECT_EQ(Quiz().Points(), 0) << "points never go below 0";
    const std::string runId = Quiz().ProgressId();
    ASSERT_FALSE(runId.empty());

    // The program is closed in the middle of the run, as a killed process would leave it: after its first answer.
    Restart();
    AwaitHome();
    ASSERT_TRUE(Get<IQuizConfigManager>().TryGetProgress(runId));
    auto& home = Get<NavigationService>().At(0).View();
    ASSERT_TRUE(dynamic_cast<HomeView&>(home).IsQuizCardShown());
    EXPECT_THAT(Text("quiz-continue-facts"), HasSubstr("1 of 2 answered"));
    // The run keeps its structures' Latin names; the card names them in the interface language.
    EXPECT_EQ(Text("quiz-continue-title"), "Biceps (right), Brachialis (right)");
    SaveLooks("home-continue");

    ASSERT_TRUE(Ui().Click(HomeView::kQuizCardName));
    Frames().RunUntil([&] { return TopName() == "QuizView"; }, 120s);
    Frames().RunFor(1s);
    EXPECT_EQ(Quiz().ProgressId(), runId);
    EXPECT_EQ(Text(QuizView::kCounterName), "2 / 2");
    EXPECT_EQ(Quiz().Answered(), 1);

    // Switching the answer mode shows the question again, and a second answer to it is not counted.
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    ASSERT_TRUE(Ui().Click(QuizView::kTypedModeName));
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    Frames().RunFor(0.3s);
    std::string wrong;
    for (const std::string& option : Quiz().CurrentQuestion()->options)
        if (option != Correct())
            wrong = option;
    ASSERT_FALSE(wrong.empty());
    Type(wrong, 3);
    EXPECT_EQ(Quiz().Correct(), 0);
    const auto rows = Ui().Find(QuizView::kAnswerListName)->FindAll({.className = QuizView::kResultRowClass});
    ASSERT_EQ(rows.size(), 2u) << "the wrong answer, then the right one";
    EXPECT_TRUE(rows[0]->HasClass(QuizView::kWrongClass));
    EXPECT_TRUE(rows[1]->HasClass(QuizView::kRightClass));
    Ui().SaveScreenshot("study/quiz-typed-wrong-landscape-light");
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    ASSERT_TRUE(Ui().Click(QuizView::kChoiceModeName));
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    Frames().RunFor(0.3s);
    Choose(true);
    EXPECT_EQ(Quiz().Correct(), 0) << "the first answer to a question is the one that counts";
    EXPECT_EQ(Quiz().Answered(), 2);
    EXPECT_EQ(Quiz().Points(), 0);
    Next();

    ASSERT_EQ(TopName(), "QuizResultsView");
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "0");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), "/ 2");
    EXPECT_EQ(Text(QuizResultsView::kTitleName), "Biceps (right), Brachialis (right)");
    const std::vector<QuizResult> results = Get<IQuizResultHistory>().GetRecentResults(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].correct, 0);
    EXPECT_EQ(results[0].total, 2);
    EXPECT_EQ(results[0].answers.size(), 2u) << "each question recorded once";
    EXPECT_EQ(results[0].missedIds.size(), 2u) << "the miss before the restart is kept";

    // The missed structure can be quizzed again from the results.
    ASSERT_TRUE(Ui().Click(QuizResultsView::kRetryName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "QuizView");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(QuizProgram, FinishingEarlyAsksFirstAndScoresTheRightAnswersOfEveryQuestion) {
    // An unlabelled bone asks about every bone shown, far more questions than are answered here.
    OpenModel("bone_body");
    StartQuiz({Part("Radius (r)")});
    const int total = Quiz().CurrentQuestion()->total;
    ASSERT_GT(total, 4);
    Choose(true);
    Next();
    Choose(false);
    Next();
    Choose(false);
    ASSERT_EQ(Quiz().Answered(), 3);

    // Refused, the quiz goes on where it was.
    ASSERT_TRUE(Ui().Click(QuizView::kFinishName));
    Frames().RunFor(0.5s);
    EXPECT_THAT(Text("confirm-question"), HasSubstr(std::to_string(total - 3)));
    Ui().SaveScreenshot("study/quiz-finish-confirm-landscape-light");
    ASSERT_TRUE(Ui().Click("confirm-no"));
    Frames().RunFor(0.5s);
    ASSERT_EQ(TopName(), "QuizView");
    EXPECT_EQ(Quiz().Answered(), 3);

    ASSERT_TRUE(Ui().Click(QuizView::kFinishName));
    Frames().RunFor(0.5s);
    ASSERT_TRUE(Ui().Click("confirm-yes"));
    Frames().RunFor(1s);
    ASSERT_EQ(TopName(), "QuizResultsView");
    // The figure and the percentage divide alike: one of every question, not one of those answered or missed.
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "1");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), fmt::format("/ {}", total));
    EXPECT_EQ(Text(QuizResultsView::kPercentName), score_texts::FormatPercent(100.0 / total));
    EXPECT_EQ(Text(QuizResultsView::kAnsweredName), fmt::format("Answered: 3 of {}", total));
    EXPECT_TRUE(Ui().Find(QuizResultsView::kAnsweredName)->IsDisplayed());
    SaveLooks("results-early");
    // A change of language while the results are open words the answered line anew, beside the same figures.
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(0.5s);
    EXPECT_EQ(Text(QuizResultsView::kAnsweredName), fmt::format("Отвечено: 3 из {}", total));
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "1");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), fmt::format("/ {}", total));
    EXPECT_EQ(Text(QuizResultsView::kPercentName), score_texts::FormatPercent(100.0 / total));
    Get<ILocalizationService>().SetLanguage("en");
    Frames().RunFor(0.5s);
    EXPECT_EQ(Text(QuizResultsView::kAnsweredName), fmt::format("Answered: 3 of {}", total));
    const std::vector<QuizResult> results = Get<IQuizResultHistory>().GetRecentResults(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].total, total);
    EXPECT_EQ(results[0].answers.size(), 3u);
    EXPECT_FALSE(Get<IQuizConfigManager>().GetLatestProgress());

    // The profile shows the same result alike, its answered count read from the stored answers.
    Get<INavigationService>().Open<QuizResultsView>(
        QuizResultsArgs{.score = QuizScore(results[0].correct, results[0].total),
                        .result = results[0],
                        .origin = QuizResultsOrigin::Profile});
    Frames().RunFor(1s);
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), fmt::format("/ {}", total));
    EXPECT_EQ(Text(QuizResultsView::kAnsweredName), fmt::format("Answered: 3 of {}", total));
}

TEST_F(QuizProgram, ToTheModelShowsItFromTheFrontWhateverTheQuizTurned) {
    OpenModel(kArmBones);
    ICameraController& camera = Get<IViewerContext>().Camera().Controller();
    const auto looking = [&] { return camera.CameraRotation() * Vec3(0, 0, 1); };
    StartQuiz({Part("Humerus (r)")});
    Choose(true);
    Next();
    Choose(true);
    Next();
    ASSERT_EQ(TopName(), "QuizResultsView");
    EXPECT_FALSE(Ui().Find(QuizResultsView::kAnsweredName)->IsDisplayed()) << "every question was answered";

    // As a quiz leaves it: tilted to look down on the arm from above.
    const Quat fromAbove = glm::angleAxis(glm::radians(70.0f), Vec3(1, 0, 0)) * camera.CameraRotation();
    camera.SetView({.position = camera.Target() - fromAbove * Vec3(0, 0, 1.5f),
                    .rotation = fromAbove,
                    .immediate = true,
                    .rawPose = true});
    Frames().RunFor(1s);
    const Vec3 tilted = looking();

    ASSERT_TRUE(Ui().Click(QuizResultsView::kViewerName));
    Frames().RunFor(2s);
    ASSERT_EQ(TopName(), "ViewerView");
    const Vec3 shown = looking();
    Ui().SaveScreenshot("study/results-to-the-model-landscape-light");
    // To compare with, the start pose framed on the model, as a model's first load shows it.
    camera.ResetView();
    Get<IViewerContext>().Focus().Framing().FocusSelection();
    Frames().RunFor(2s);
    EXPECT_LT(glm::dot(tilted, looking()), 0.9f) << "the quiz's turn was another";
    EXPECT_GT(glm::dot(shown, looking()), 0.999f) << "the start pose's direction";
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(QuizProgram, ARunLeftAfterItsLastAnswerIsFinishedWhenContinued) {
    OpenModel(kArmMuscles);
    StartQuiz({Part("Musculus biceps brachii (r)"), Part("Musculus brachialis (r)")});
    Choose(true);
    Next();
    Choose(false);
    // Closed before the last Next.
    Restart();
    AwaitHome();
    ASSERT_TRUE(Ui().Click(HomeView::kQuizCardName));
    Frames().RunUntil([&] { return TopName() == "QuizResultsView"; }, 120s);
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "1");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), "/ 2");
    const std::vector<QuizResult> results = Get<IQuizResultHistory>().GetRecentResults(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].correct, 1);
    EXPECT_EQ(results[0].points, QuizPresenter::kRightPoints + QuizPresenter::kWrongPoints);
    EXPECT_FALSE(Get<IQuizConfigManager>().GetLatestProgress());
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(QuizProgram, TheProfileOpensTheLatestResultWithTheEarlierOnesBelowIt) {
    // Without a stored result: nothing to show but an empty score, and no quiz to repeat.
    Get<INavigationService>().Open<QuizResultsView>(
        QuizResultsArgs{.score = QuizScore(0, 0), .origin = QuizResultsOrigin::Profile});
    Frames().RunFor(1s);
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "0");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), "/ 0");
    EXPECT_EQ(Text(QuizResultsView::kPercentName), "0%");
    EXPECT_EQ(Text(QuizResultsView::kTimeName), "");
    EXPECT_TRUE(Ui().Find("tab-profile")->HasClass("active"));
    EXPECT_FALSE(Ui().Find(QuizResultsView::kRetryName)->IsEnabled());
    ASSERT_THAT(Ui().Find(QuizResultsView::kHistoryName)
                    ->FindAll<ui::Label>({.className = QuizResultsView::kEmptyHistoryClass}),
                SizeIs(1));
    ASSERT_TRUE(Ui().Click(QuizResultsView::kCloseName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView") << "closing goes back to where the results were opened";

    // Nine stored results, newest first: the newest is shown, six earlier ones are listed.
    IQuizProgressStore& store = Get<IQuizProgressStore>();
    for (int index = 9; index >= 1; --index) {
        QuizResult result;
        result.id = fmt::format("result-{}", index);
        result.scope.title = fmt::format("Quiz {}", index);
        result.correct = index;
        result.total = 10;
        result.seconds = 60 + index;
        result.finishedTicks = ToTicks(GetEngine().loop.GetClock().UtcNow()) - index;
        store.SaveResult(result);
    }
    const QuizResult latest = Get<IQuizResultHistory>().GetRecentResults(1).front();
    ASSERT_EQ(latest.id, "result-1");
    Get<INavigationService>().Open<QuizResultsView>(QuizResultsArgs{
        .score = QuizScore(latest.correct, latest.total), .result = latest, .origin = QuizResultsOrigin::Profile});
    Frames().RunFor(1s);
    EXPECT_EQ(Text(QuizResultsView::kScoreNumberName), "1");
    EXPECT_EQ(Text(QuizResultsView::kScoreTotalName), "/ 10");
    EXPECT_EQ(Text(QuizResultsView::kTimeName), "1:01");
    EXPECT_EQ(Text(QuizResultsView::kTitleName), "Quiz 1");
    const auto items = [&] {
        return Ui().Find(QuizResultsView::kHistoryName)->FindAll({.className = QuizResultsView::kItemClass});
    };
    ASSERT_EQ(items().size(), QuizResultsPresenter::kHistoryShown);
    std::vector<std::string> titles;
    for (ui::Element* item : items())
        titles.push_back(item->FindAll<ui::Label>({.className = "history-title"})[0]->Text());
    EXPECT_THAT(titles, ElementsAre("Quiz 2", "Quiz 3", "Quiz 4", "Quiz 5", "Quiz 6", "Quiz 7"));
    EXPECT_EQ(items()[0]->FindAll<ui::Label>({.className = "history-score-number"})[0]->Text(), "2");

    // A row opens on a tap, closes on a second, and a tap on another moves the opening.
    auto& view = dynamic_cast<QuizResultsView&>(Get<NavigationService>().Top()->View());
    ASSERT_TRUE(Ui().Click(*items()[1]));
    Frames().RunFor(0.3s);
    EXPECT_EQ(view.ExpandedRow(), 1);
    EXPECT_TRUE(items()[1]->HasClass(QuizResultsView::kExpandedClass));
    Ui().SaveScreenshot("study/results-history-landscape-light");
    ASSERT_TRUE(Ui().Click(*items()[1]));
    EXPECT_EQ(view.ExpandedRow(), -1);
    ASSERT_TRUE(Ui().Click(*items()[2]));
    ASSERT_TRUE(Ui().Click(*items()[0]));
    EXPECT_EQ(view.ExpandedRow(), 0);
    EXPECT_FALSE(items()[2]->HasClass(QuizResultsView::kExpandedClass));

    // The statistics count all nine.
    Get<INavigationService>().Open<QuizStatsView>();
    Frames().RunFor(1s);
    EXPECT_EQ(Text(QuizStatsView::kCountName), "9");
    EXPECT_EQ(Text(QuizStatsView::kAverageName), "50%");
    ASSERT_TRUE(Ui().Click(QuizStatsView::kBackName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "QuizResultsView");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma

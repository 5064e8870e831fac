// The viewer on its own, as --viewer-only starts it, over the small test body.
#include "app/viewer_only.h"
#include "content/model/model_loader.h"
#include "engine/io/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "services/log/log_service.h"
#include "services/records/current_model_key.h"
#include "services/settings/user_settings.h"
#include "study/quiz/quiz_records_store.h"
#include "study/quiz_screen/quiz_presenter.h"
#include "study/results/quiz_results_view.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "ui/popups.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/screen/viewer_visit_memory.h"
#include "viewer/state/view_state_store.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Writes to the console as the program does, and keeps the lines.
struct KeptLog final : ILogService {
    void Log(LogLevel level, std::string_view message, std::source_location where) override {
        console.Log(level, message, where);
        lines.emplace_back(message);
    }
    inline static std::vector<std::string> lines;
    ConsoleLogger console;
};

struct ViewerOnlyProgram : Test, ProgramScreens, WholeProgram {
    ViewerOnlyProgram() : WholeProgram(ViewerOnly(*this)) {}

    static WholeProgramOptions ViewerOnly(const ProgramScreens& screens) {
        KeptLog::lines.clear();
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        options.viewerOnly = true;
        options.install = [registry = options.install](Container& container) {
            registry(container);
            container.Bind<KeptLog>().As<ILogService>();
        };
        return options;
    }

    void RunStartup() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        ASSERT_TRUE(Launch().Succeeded());
    }
    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    bool Logged(std::string_view part) const {
        return std::ranges::any_of(KeptLog::lines,
                                   [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

TEST_F(ViewerOnlyProgram, OpensTheViewerOnTheWholeSkeletonWithoutGuideOrFocus) {
    RunStartup();
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), ViewerStartupService::kDefaultModelKey);
    EXPECT_THAT(Get<IModelScene>().ChildObjects(), Not(IsEmpty()));
    // Opened with true alone: no guide and nothing to show.
    ASSERT_EQ(TopName(), "ViewerView");
    auto& navigation = Get<NavigationService>();
    EXPECT_FALSE(dynamic_cast<ViewerPresenter&>(navigation.At(navigation.Depth() - 1).Presenter()).IsGuideActive());
    EXPECT_THAT(Get<IViewerContext>().Selection().Set().Selected(), IsEmpty());
    EXPECT_TRUE(Get<IUserSettings>().Values().viewerHintShown);
    // Laid out for fingers, as its texts speak of them: the touch row in place of the desktop's bar, tools and hint.
    ui::Element& root = navigation.Top()->View().Root();
    EXPECT_TRUE(root.HasClass("touch"));
    for (const auto& [name, shown] :
         {std::pair{"touch-panel-row", true}, {"desktop-bar", false}, {"mode-hint", false}}) {
        const ui::Element* element = root.FindFirst({.name = name});
        EXPECT_EQ(element && element->IsDisplayed(), shown) << name;
    }

    // The common packages are looked at in the background; the test body's are all here already.
    Frames().RunUntil([&] { return Get<ViewerStartupService>().Predownload().IsDone(); }, 60s);
    EXPECT_TRUE(Get<ViewerStartupService>().Predownload().Succeeded());
    EXPECT_FALSE(Logged("failed"));
}

TEST_F(ViewerOnlyProgram, ReturnsToTheStoredViewOnItsModel) {
    Restart([&] {
        Preferences preferences(folder / "data" / "preferences.json");
        preferences.SetString(ViewStateStore::kPreferenceKey,
                              R"json({"version": 1, "modelKey": " bone_arm(r) ", "partName": "Humerus (r)"})json");
    });
    RunStartup();
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "bone_arm(r)");
    ASSERT_THAT(Get<IViewerContext>().Selection().Set().Selected(), SizeIs(1));
    EXPECT_EQ(Get<IViewerContext>().Selection().Set().Selected().front()->Name(), "Humerus (r)");
}

// The viewer on its own never runs the launch's choice of language: a fresh profile reads the names in the language
// of its texts, English, and not in Russian.
TEST_F(ViewerOnlyProgram, AFreshProfileShowsTheNamesInEnglish) {
    Restart([&] {
        Preferences preferences(folder / "data" / "preferences.json");
        preferences.SetString(ViewStateStore::kPreferenceKey,
                              R"json({"version": 1, "modelKey": "bone_arm(r)", "partName": "Humerus (r)"})json");
    });
    RunStartup();
    Frames().RunFor(0.5s);
    const StructureRecord* record = Get<IStructureCatalog>().Find("Humerus (r)");
    ASSERT_TRUE(record);
    ASSERT_NE(record->names.otherText, record->names.defaultText);
    auto* title = dynamic_cast<ui::Label*>(Ui().Find("sheet-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Text(), record->names.otherText);
}

// A search result opens its model through the loading screen, which this start has as well.
TEST_F(ViewerOnlyProgram, ASearchResultLoadsItsModelThroughTheLoadingScreen) {
    RunStartup();
    Get<INavigationService>().Open<ContentLoadingView>(ContentLoadingArgs{.key = "bone_arm(r)"});
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "bone_arm(r)" && TopName() == "ViewerView"; }, 60s);
    EXPECT_FALSE(Logged("could not be opened"));
}

// What the viewer keeps from one visit to the next belongs to the run: a start in the same process begins without it.
TEST_F(ViewerOnlyProgram, StartsAgainWithoutWhatTheViewerKeptBetweenVisits) {
    RunStartup();
    Get<ViewerVisitMemory>().reopenLayersPanel.SetOneShot();
    Restart();
    RunStartup();
    ASSERT_EQ(TopName(), "ViewerView");
    auto& navigation = Get<NavigationService>();
    EXPECT_FALSE(dynamic_cast<ViewerView&>(navigation.At(navigation.Depth() - 1).View()).IsLayersPanelOpen());
    EXPECT_FALSE(Get<ViewerVisitMemory>().reopenLayersPanel.ConsumeOneShot());
}

// The sheet's quiz button (the touch layout has no quiz tool) starts a quiz on the selected bone, which runs to its
// results and back to the viewer. With nothing selected it says why it cannot, and a quiz left early asks first, as in
// the whole program.
TEST_F(ViewerOnlyProgram, TheQuizButtonRunsAQuizOnTheSelectionToItsResults) {
    RunStartup();
    Frames().RunFor(0.5s);
    ASSERT_TRUE(Ui().Click("sheet-quiz"));
    Frames().RunFor(0.5s);
    ASSERT_EQ(TopName(), "ViewerView");
    auto* message = dynamic_cast<ui::Label*>(Ui().Find("popup-message"));
    ASSERT_TRUE(message && message->IsDisplayed());
    EXPECT_EQ(message->Text(), "Select a structure first.");
    ASSERT_TRUE(Ui().Click("popup-close"));
    Frames().RunFor(0.5s);

    SceneObject* humerus = GetEngine().scene.Find("Humerus (r)");
    ASSERT_TRUE(humerus);
    Get<ISelectionController>().SelectPart(humerus);
    Frames().RunFor(0.5s);
    auto* button = dynamic_cast<ui::Button*>(Ui().Find("sheet-quiz"));
    ASSERT_TRUE(button && button->IsDisplayed() && button->IsEnabled());
    ASSERT_TRUE(Ui().Click(*button));
    Frames().RunFor(1s);
    ASSERT_EQ(TopName(), "QuizView");
    auto& navigation = Get<NavigationService>();
    auto& quiz = dynamic_cast<QuizPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    ASSERT_TRUE(quiz.IsRunning());
    const int count = quiz.CurrentQuestion()->total;
    ASSERT_GT(count, 1);
    Ui().SaveScreenshot("viewer-only-quiz");
    ASSERT_TRUE(Ui().Click(QuizView::kFinishName));
    Frames().RunFor(0.5s);
    Ui().SaveScreenshot("viewer-only-quiz-finish");
    ASSERT_TRUE(Ui().Click("confirm-no"));
    Frames().RunFor(0.5s);
    ASSERT_TRUE(quiz.IsRunning()) << "refused, the quiz goes on";

    for (int question = 1; question <= count; ++question) {
        ASSERT_EQ(quiz.CurrentQuestion()->number, question);
        const std::string correct = quiz.CurrentQuestion()->correct;
        bool chosen = false;
        for (int index = 0; index < QuizView::kOptionCount && !chosen; ++index) {
            const std::string name = fmt::format("{}{}", QuizView::kOptionPrefix, index);
            ui::Element* option = Ui().Find(name);
            if (option && option->IsDisplayed() &&
                option->FindAll<ui::Label>({.className = QuizView::kOptionLabelClass})[0]->Text() == correct)
                chosen = Ui().Click(name);
        }
        ASSERT_TRUE(chosen) << "question " << question;
        Frames().RunFor(0.3s);
        ASSERT_TRUE(Ui().Click(QuizView::kNextName));
        Frames().RunFor(0.5s);
    }
    ASSERT_EQ(TopName(), "QuizResultsView");
    EXPECT_EQ(Get<IQuizResultHistory>().GetRecentResults(1).front().correct, count);
    Ui().SaveScreenshot("viewer-only-quiz-results");
    ASSERT_TRUE(Ui().Click(QuizResultsView::kCloseName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "ViewerView");
    EXPECT_FALSE(Logged("Nothing is bound"));
}

TEST_F(ViewerOnlyProgram, WithoutAViewerScreenItSaysSoAfterLoading) {
    withViewer = false;
    Restart();
    RunStartup();
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), ViewerStartupService::kDefaultModelKey);
    EXPECT_NE(TopName(), "ViewerView");
    EXPECT_TRUE(Logged(ViewerStartupService::kNoViewerScreen));
}

TEST(ViewerOnlyKeys, ABlankOrPlaceholderKeyMeansTheDefault) {
    EXPECT_EQ(ViewerStartupService::ChooseDefaultKey("  "), ViewerStartupService::kDefaultModelKey);
    EXPECT_EQ(ViewerStartupService::ChooseDefaultKey(" DEFAULT "), ViewerStartupService::kDefaultModelKey);
    EXPECT_EQ(ViewerStartupService::ChooseDefaultKey(" bone_leg(l) "), "bone_leg(l)");
}

} // namespace
} // namespace soma

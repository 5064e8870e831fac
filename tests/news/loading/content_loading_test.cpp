// The content-loading screen in the whole program: it loads a small model with its progress on screen and opens the
// viewer with the record that follows the load, returns when asked to or when there is no viewer, and after a failed
// load goes back with the error shown, or with word that the key holds nothing.
#include "engine/io/files.h"
#include "engine/ui/label.h"
#include "model/selection_set.h"
#include "news/loading/content_loading_presenter.h"
#include "tests/support/ball.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"
#include "viewer/screen/viewer_entry_args.h"

#include <gtest/gtest.h>

namespace soma {

namespace {

using namespace testing;

struct LoadingProgram : Test, ProgramScreens, WholeProgram {
    LoadingProgram() : WholeProgram(Options()) {
        Restart([&] {
            PackageWriter writer(packagesFolder);
            const auto ball = [](const char* name, Vec3 at, std::vector<std::string> labels) {
                return PackageWriter::Part{{name, Ball(at, 0.05f, 6)}, std::move(labels)};
            };
            const PackageWriter::Part arm[] = {
                ball("Humerus (r)", {-0.2f, 1.2f, 0}, {"bone_arm_right", "bone_arm"}),
                ball("Radius (r)", {-0.25f, 0.95f, 0}, {"bone_arm_right", "bone_arm"}),
                ball("Cartilago articularis (r)", {-0.22f, 1.08f, 0}, {"cartilage_arm_right", "cartilage_arm"}),
            };
            writer.AddModel("arm.glb", arm);
            const PackageWriter::Part leg[] = {ball("Vena saphena magna (l)", {0.1f, 0.4f, 0}, {"vein_leg_left"})};
            writer.AddModel("leg.glb", leg);
            writer.WriteCatalogue();
            // The leg's package is listed and has not arrived whole.
            files::Replace(packagesFolder / "leg.glb", "not a model");
        });
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    // Whether a viewer lies anywhere on the navigation's stack.
    bool ViewerOpened() {
        auto& navigation = Get<NavigationService>();
        for (std::size_t index = 0; index < navigation.Depth(); ++index)
            if (navigation.At(index).Descriptor().Name() == "ViewerView")
                return true;
        return false;
    }
    ContentLoadingView* LoadingView() {
        auto& navigation = Get<NavigationService>();
        for (std::size_t index = 0; index < navigation.Depth(); ++index)
            if (auto* view = dynamic_cast<ContentLoadingView*>(&navigation.At(index).View()))
                return view;
        return nullptr;
    }
    // What the screen showed as each report of the loader reached it, until it was left.
    struct Seen {
        std::vector<float> progress;
        std::set<std::string> statuses;
        std::set<std::string> hints;
        bool visible = false;
    };
    Seen Follow() {
        Seen seen;
        const auto look = [&] {
            ContentLoadingView* view = LoadingView();
            if (!view || !view->IsShowing())
                return;
            seen.visible = true;
            seen.progress.push_back(view->DisplayedProgress());
            if (auto* status = view->FindElement<ui::Label>(ContentLoadingView::kStatusName))
                if (!status->Text().empty())
                    seen.statuses.insert(status->Text());
            if (auto* hint = view->FindElement<ui::Label>(ContentLoadingView::kHintName))
                if (!hint->Text().empty())
                    seen.hints.insert(hint->Text());
        };
        // Connected after the screen, so each look comes once the screen has the report.
        IModelLoader& loader = Get<IModelLoader>();
        Connections watching;
        watching += loader.progressChanged.Connect([&](float) { look(); });
        watching += loader.statusChanged.Connect([&](const std::string&) { look(); });
        Frames().RunUntil([&] {
            look();
            return !LoadingView() || TopName() != "ContentLoadingView";
        });
        return seen;
    }
    bool MessageShown() {
        const PopupDialog* dialog = Get<PopupService>().MessageDialog();
        return dialog && dialog->IsShowing();
    }
    std::string Message() {
        return Get<PopupService>().MessageDialog()->FindElement<ui::Label>("popup-message")->Text();
    }
};

TEST_F(LoadingProgram, LoadsTheModelWithItsProgressShownAndOpensTheViewerWithTheNextRecord) {
    Get<INavigationService>().Open<ContentLoadingView>(
        ContentLoadingArgs{.key = "bone_cartilage_arm(r)", .next = ViewerEntryArgs{.focusName = "Radius (r)"}});
    const Seen seen = Follow();

    EXPECT_TRUE(seen.visible);
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_TRUE(std::ranges::is_sorted(seen.progress)) << "the bar never went back";
    EXPECT_GE(seen.progress.back(), 0.85f);
    EXPECT_THAT(seen.statuses, IsSupersetOf({"Getting the model ready", "Putting it together"}));
    EXPECT_THAT(seen.hints, Not(IsEmpty())) << "the hints are on";

    EXPECT_EQ(TopName(), "ViewerView");
    // The viewer shows the structure that its record names.
    Frames().RunFor(1s);
    const auto& selected = Get<ISelectionSet>().Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front()->Name(), "Radius (r)");

    // The model is in the scene, under the key asked for; the short key keeps the side that the loader gave it.
    EXPECT_EQ(Get<IModelScene>().Root()->ChildCount(), 3u);
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "bone_cartilage_arm(r)");
    EXPECT_EQ(Get<ICurrentModelKey>().ShortKey(), "arm(r)");
    EXPECT_THAT(Frames().errors, IsEmpty());

    // Back from the viewer passes over the loading screen.
    Get<INavigationService>().GoBack();
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
}

TEST_F(LoadingProgram, ReturnsAfterTheLoadWhenAskedAndMarksAResetView) {
    const auto loadAndReturn = [&](ContentLoadingArgs args) {
        Get<INavigationService>().Open<ContentLoadingView>(std::move(args));
        Follow();
        Frames().RunFor(1s);
        EXPECT_EQ(TopName(), "HomeView");
        EXPECT_FALSE(ViewerOpened());
    };
    // Only a return with a reset view marks the view for framing once the viewer shows again.
    loadAndReturn({.key = "bone_arm(r)", .returnAfterLoad = true});
    EXPECT_FALSE(Get<OneShotFlag>().ConsumeOneShot());
    loadAndReturn({.key = "bone_arm(r)", .returnAfterLoad = true, .resetViewAfterLoad = true});
    EXPECT_TRUE(Get<OneShotFlag>().ConsumeOneShot());
    // With the hints turned off the screen shows none.
    Get<IUserSettings>().Set(&UserSettingsData::showHints, false);
    Get<INavigationService>().Open<ContentLoadingView>(
        ContentLoadingArgs{.key = "bone_arm(r)", .returnAfterLoad = true});
    EXPECT_THAT(Follow().hints, IsEmpty());
    EXPECT_EQ(Get<IModelScene>().Root()->ChildCount(), 2u);
}

TEST_F(LoadingProgram, WithoutAViewerGoesBackWithTheModelLoaded) {
    ProgramScreens::withViewer = false;
    Restart();
    Frames().RunUntil([&] { return TopName() == "HomeView"; }, 120s);
    Get<INavigationService>().Open<ContentLoadingView>(ContentLoadingArgs{.key = "bone_cartilage_arm(r)"});
    Follow();
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
    EXPECT_EQ(Get<IModelScene>().Root()->ChildCount(), 3u);
    EXPECT_THAT(Frames().infos, Contains(HasSubstr("has no viewer")));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(LoadingProgram, AFailedLoadGoesBackAndShowsWhyInTheLanguage) {
    Get<ILocalizationService>().SetLanguage("ru");
    Get<INavigationService>().Open<ContentLoadingView>(ContentLoadingArgs{.key = "vein_leg(l)"});
    Follow();
    Frames().RunUntil([&] { return MessageShown(); }, 10s);
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
    EXPECT_THAT(Message(), HasSubstr("Не удалось загрузить модель"));
    EXPECT_EQ(Get<PopupService>().MessageDialog()->FindElement<ui::Label>("popup-title")->Text(),
              "Модель не загрузилась");
    EXPECT_THAT(Frames().errors, Contains(HasSubstr("vein_leg(l)")));
    Ui().SaveScreenshot("loading-failed-ru");

    // Closing the message leaves the user where they were.
    ASSERT_TRUE(Ui().Click("popup-close"));
    Frames().RunFor(1s);
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(TopName(), "HomeView");
}

// Organs of an arm: nothing failed, so the user is told that the choice holds nothing, and not to check the network.
TEST_F(LoadingProgram, AKeyWithNothingUnderItSaysSoInsteadOfAFailure) {
    for (const auto& [language, message, title] :
         {std::tuple{"en", "The chosen systems have nothing in the chosen regions", "Nothing to show"},
          std::tuple{"de", "Die gewählten Systeme haben in den gewählten Regionen nichts",
                     "Hier gibt es nichts zu zeigen"}}) {
        Get<ILocalizationService>().SetLanguage(language);
        Get<INavigationService>().Open<ContentLoadingView>(ContentLoadingArgs{.key = "organ_arm(r)+brain_arm(r)"});
        Follow();
        Frames().RunUntil([&] { return MessageShown(); }, 10s);
        EXPECT_EQ(TopName(), "HomeView");
        EXPECT_THAT(Message(), HasSubstr(message));
        EXPECT_THAT(Message(), Not(HasSubstr("connection")));
        EXPECT_EQ(Get<PopupService>().MessageDialog()->FindElement<ui::Label>("popup-title")->Text(), title);
        ASSERT_TRUE(Ui().Click("popup-close"));
        Frames().RunFor(1s);
    }
    EXPECT_THAT(Frames().infos, Contains(HasSubstr("'organ_arm(r)+brain_arm(r)' has nothing to show")));
}

TEST_F(LoadingProgram, WithoutArgumentsStaysWithoutLoading) {
    Get<INavigationService>().Open<ContentLoadingView>();
    Frames().RunFor(2s);
    EXPECT_EQ(TopName(), "ContentLoadingView");
    ASSERT_NE(LoadingView(), nullptr);
    EXPECT_FALSE(LoadingView()->IsShowing());
    const SceneObject* root = Get<IModelScene>().Root();
    EXPECT_TRUE(!root || root->ChildCount() == 0);
}

// The pictures to look at: halfway through a load, in both themes and languages, wide and narrow.
TEST_F(LoadingProgram, IsPhotographedHalfwayInEveryLook) {
    Get<INavigationService>().Open<ContentLoadingView>();
    for (const glm::ivec2 size : {glm::ivec2(1280, 800), glm::ivec2(400, 800)})
        for (const Theme theme : {Theme::Light, Theme::Dark})
            for (const std::string_view language : {"en", "ru"}) {
                GetEngine().window.Resize(size);
                Get<ThemeService>().SetTheme(theme);
                Get<ILocalizationService>().SetLanguage(language);
                Frames().RunFor(1s);
                ContentLoadingView* view = LoadingView();
                ASSERT_NE(view, nullptr);
                view->SetHints(Get<ILoadingHints>().GetHints());
                view->ShowView();
                view->SetStatus(language == "ru" ? "Загрузка 2 из 3" : "Loading 2 of 3");
                view->SetProgress(0.45f);
                Frames().RunFor(1s);
                Ui().SaveScreenshot(fmt::format("loading-{}-{}-{}x{}", theme == Theme::Dark ? "dark" : "light",
                                                language, size.x, size.y));
            }
}

} // namespace
} // namespace soma

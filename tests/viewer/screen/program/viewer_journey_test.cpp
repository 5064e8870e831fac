// A new user's road through the viewer, as far as the viewer goes, in the whole program: from the home screen into a
// model, through the gesture guide, picking and reading a muscle, the tools, the layers and the search, and home again
// to restore the view that was left. Every screen is photographed wide and upright, light and dark, under
// build/screens/journey/.
#include "engine/ui/text_field.h"
#include "home/home_view.h"
#include "tests/viewer/screen/program/viewer_program.h"
#include "ui/theme_service.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/viewer_context.h"

namespace soma {
namespace {

using namespace testing;

constexpr glm::ivec2 kLandscape{1280, 800};
constexpr glm::ivec2 kPortrait{400, 800};

struct ViewerJourney : ViewerProgram {
    ViewerJourney() : ViewerProgram(false) {}

    HomeView* Home() {
        auto& navigation = Get<NavigationService>();
        return navigation.Depth() ? dynamic_cast<HomeView*>(&navigation.At(navigation.Depth() - 1).View()) : nullptr;
    }
    // The screen as it is now, wide and upright, light and dark. A rebuilt screen forgets its open panels, so
    // `again` puts back what the picture is of after each change of shape.
    void Photograph(std::string_view name, const std::function<void()>& again = {}, bool upright = true) {
        for (const glm::ivec2 size : {kLandscape, kPortrait}) {
            if (size == kPortrait && !upright)
                continue;
            GetEngine().window.Resize(size);
            Frames().RunFor(1s);
            if (again)
                again();
            for (const Theme theme : {Theme::Light, Theme::Dark}) {
                Get<ThemeService>().SetTheme(theme);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("journey/{}-{}-{}", name, size == kLandscape ? "landscape" : "portrait",
                                                theme == Theme::Dark ? "dark" : "light"));
            }
        }
        Get<ThemeService>().SetTheme(Theme::Light);
        GetEngine().window.Resize(kLandscape);
        Frames().RunFor(1s);
        if (again)
            again();
    }
    void Search(std::string_view query) {
        auto* field = dynamic_cast<ui::TextField*>(Ui().Find(ViewerView::kSearchFieldName));
        ASSERT_NE(field, nullptr);
        field->SetValue("");
        ASSERT_TRUE(Ui().Type(ViewerView::kSearchFieldName, query));
        Frames().RunFor(0.5s);
    }
    std::vector<ui::Element*> SearchRows() {
        return Ui().Find(ViewerView::kSearchResultsName)->FindAll({.className = ViewerSearchPanel::kRowClass});
    }
    // Drags until the guide has moved past its step, as a person keeps turning until the bar is full.
    void PerformGuideStep(int step, const std::function<void()>& gesture) {
        for (int attempt = 0; attempt < 20 && Presenter()->GuideStep() == step; ++attempt)
            gesture();
        ASSERT_GT(Presenter()->GuideStep(), step) << "the gesture completes step " << step;
    }
};

TEST_F(ViewerJourney, FromHomeThroughTheViewerAndHomeAgainToTheSavedView) {
    GetEngine().window.Resize(kLandscape);
    Frames().RunFor(1s);

    // Home: the walkthrough chooses the trunk and the muscles besides the right arm and the bones.
    ASSERT_TRUE(Home() && Home()->IsWalkthroughActive());
    ASSERT_TRUE(Click("region-trunk"));
    ASSERT_TRUE(Click("walkthrough-next"));
    ASSERT_TRUE(Click("card-muscles"));
    ASSERT_TRUE(Click("walkthrough-next"));
    ASSERT_TRUE(Click("walkthrough-next"));
    ASSERT_FALSE(Home()->IsWalkthroughActive());
    Photograph("01-home");

    // Open: the loading screen brings the model, and the first visit teaches the gestures.
    ASSERT_TRUE(Click(HomeView::kOpenButtonName));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); }, 120s);
    Frames().RunFor(1s);
    const std::string modelKey = Get<ICurrentModelKey>().Key();
    EXPECT_EQ(modelKey, "bone_cartilage_muscle1_muscle2_muscle3_arm(r)+bone_cartilage_muscle1_muscle2_muscle3_trunk");
    ASSERT_TRUE(Presenter()->IsGuideActive());
    EXPECT_TRUE(Get<GuidedModeFlag>().IsGuided());
    EXPECT_TRUE(Get<IUserSettings>().Values().viewerHintShown);
    const ICameraController& camera = Get<IViewerContext>().Camera().Controller();
    // Where the camera stands, seen from the point it orbits; the framing aims it at the free area beside the panels.
    const auto looking = [&] { return glm::normalize(camera.Target() - camera.CameraPosition()); };
    // The model as its first load shows it, from the front.
    Frames().RunFor(2s);
    const Vec3 atEntry = looking();
    // A rebuilt screen is a new entry, which does not resume the guide: it is asked for again, as the user can.
    Photograph("02-viewer-guide", [&] {
        if (Presenter()->IsGuideActive())
            return;
        ASSERT_TRUE(Click("tools-menu-button"));
        ASSERT_TRUE(Click("menu-guide"));
    });
    PerformGuideStep(0, [&] { DragOnBody({160, 0}, MouseButton::Left); });
    PerformGuideStep(1, [&] { DragOnBody({0, 60}, MouseButton::Right); });
    PerformGuideStep(2, [&] { WheelOnBody(1); });
    ASSERT_TRUE(Presenter()->IsGuideCompleted());
    EXPECT_FALSE(Ui().Find("guide-close")->IsDisplayed()) << "nothing is left to skip";
    // As a user's turning in the first step may leave it: seen from the side.
    ICameraController& turned = Get<IViewerContext>().Camera().Controller();
    const Quat fromTheSide = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) * turned.CameraRotation();
    turned.SetView({.position = turned.Target() - fromTheSide * Vec3(0, 0, 2.5f),
                    .rotation = fromTheSide,
                    .immediate = true,
                    .rawPose = true});
    Frames().RunFor(1s);
    ASSERT_LT(glm::dot(looking(), atEntry), 0.1f);
    Photograph("03-viewer-guide-done", {}, false);
    ASSERT_TRUE(Click("guide-done"));
    EXPECT_FALSE(Presenter()->IsGuideActive());
    EXPECT_FALSE(Get<GuidedModeFlag>().IsGuided());
    // Leaving the guide shows the model from the front again, as the viewer showed it before the steps.
    Frames().RunFor(2s);
    EXPECT_GT(glm::dot(looking(), atEntry), 0.999f);
    Ui().SaveScreenshot("journey/03-viewer-after-guide-landscape-light");

    // Click a muscle and read its name.
    Get<IFramingService>().FrameAll();
    Frames().RunFor(2s);
    ClickOnBody(kBiceps);
    ASSERT_THAT(SelectedNames(), ElementsAre(kBiceps));
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Biceps"));
    Photograph("04-viewer-muscle", [&] { ClickOnBody(kBiceps); });

    // Isolate it, then back to the whole model.
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_TRUE(HasClass("tool-isolate", ViewerView::kActiveClass));
    Photograph("05-viewer-isolated");
    ASSERT_TRUE(Click("tool-isolate"));

    // Hide it, and undo.
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-hide"));
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_THAT(ShownParts(), Contains(kBiceps));

    // Switch layers: the muscles off, then on.
    ASSERT_TRUE(Click("tool-layers"));
    Photograph("06-viewer-layers", [&] {
        if (!View()->IsLayersPanelOpen())
            Click("tool-layers");
    });
    ClickLayer("Muscles");
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_FALSE(RowOn("Muscles"));
    ClickLayer("Muscles");
    EXPECT_THAT(ShownParts(), Contains(kBiceps));
    EXPECT_TRUE(RowOn("Muscles"));

    // The biceps hidden again: the model is left so, and its view is kept.
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-hide"));

    // Search in Russian and in English, and fly to the thigh bone.
    ASSERT_TRUE(Click("viewer-search"));
    Search("бедр");
    ASSERT_FALSE(SearchRows().empty());
    Photograph("07-viewer-search-ru", [&] {
        if (!View()->IsSearchPanelOpen()) {
            Click("viewer-search");
            Search("бедр");
        }
    });
    Search("femur");
    const std::vector<ui::Element*> rows = SearchRows();
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(Ui().Click(*rows.front()));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && !SelectedNames().empty(); }, 120s);
    Frames().RunFor(2s);
    EXPECT_THAT(SelectedNames(), ElementsAre("Femur (r)"));
    EXPECT_LT(
        glm::distance(Get<ICameraController>().Target(), FramingService::RendererBounds(*Part("Femur (r)"))->Center()),
        0.15f);
    Photograph("08-viewer-femur");

    // Home, and the composed model again: the view that was left of it is offered and restored.
    ASSERT_TRUE(Click("viewer-back"));
    Frames().RunUntil([&] { return TopName() == "HomeView"; });
    ASSERT_TRUE(Click(HomeView::kOpenButtonName));
    ASSERT_TRUE(Home()->IsSavedViewPromptShown());
    Photograph("09-home-saved-view", [&] {
        if (!Home()->IsSavedViewPromptShown())
            Click(HomeView::kOpenButtonName);
    });
    ASSERT_TRUE(Click("saved-view-restore"));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); }, 120s);
    Frames().RunFor(1s);
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), modelKey);
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_THAT(ShownParts(), Contains(kHumerus));
    EXPECT_FALSE(Presenter()->IsGuideActive()) << "the guide comes once";
    Photograph("10-viewer-restored");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma

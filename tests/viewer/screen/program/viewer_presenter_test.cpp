// The viewer screen's presenter in the whole program: what an entry selects and frames, the layer rows against the
// scene, the tools worked through the view's buttons, and what leaving keeps of the hidden structures.
#include "model/pins/pin_tooltip.h"
#include "model/selection_controller.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "tests/viewer/screen/program/viewer_program.h"
#include "ui/popup_service.h"
#include "ui/theme_service.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/hotspots/hotspot_spawner.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/screen/structure_search.h"

namespace soma {

class SearchView;

namespace {

using namespace testing;

TEST_F(ViewerProgram, AnEntryWithAStructureSelectsItFramesItAndShowsItsName) {
    OpenViewer(kArmModel, kBiceps);
    EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps));
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Biceps"));
    EXPECT_TRUE(View()->HasSheetContent());
    // The sheet follows a change of language, as every other text does.
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(0.5s);
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Двуглавая"));
    Get<ILocalizationService>().SetLanguage("en");
    Frames().RunFor(0.5s);
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Biceps"));
    // Framed: the camera orbits about the muscle and it lies in the middle of the free area.
    const Bounds bounds = *FramingService::RendererBounds(*Part(kBiceps));
    EXPECT_LT(glm::distance(Get<ICameraController>().Target(), bounds.Center()), 0.1f);
    EXPECT_FALSE(Presenter()->IsGuideActive()) << "the guide was seen";
    EXPECT_THAT(Frames().errors, IsEmpty());

    // A name that the model does not hold selects nothing, and the entry goes on.
    Get<INavigationService>().GoBack();
    Frames().RunFor(1s);
    OpenViewer(kArmModel, "Stapes (r)");
    EXPECT_THAT(SelectedNames(), IsEmpty());
    EXPECT_THAT(LabelText("sheet-title"), Not(HasSubstr("Biceps")));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, TheLabelsSwitchShowsAndHidesTheHostsPinsAndSaysWhyWhenItHasNone) {
    OpenViewer(kArmModel, kHumerus);
    const auto pinsShown = [&] {
        std::vector<std::string> shown;
        for (const SceneObject* child : Part(kHumerus)->Children())
            if (child->IsActiveSelf() && child->Tag() == "landmark")
                shown.push_back(child->Name());
        std::ranges::sort(shown);
        return shown;
    };
    const auto switchLabels = [&] {
        if (!View()->IsToolsMenuOpen())
            ASSERT_TRUE(Click("tools-menu-button"));
        ASSERT_TRUE(Click("menu-labels"));
        Frames().RunFor(0.5s);
    };
    const auto notice = [&] {
        const ui::Element* box = Ui().Find(ViewerView::kNoticeBoxName);
        return box && box->IsDisplayed() ? LabelText("notice-label") : std::string();
    };
    ASSERT_THAT(pinsShown(), ElementsAre("Caput humeri", "Epicondylus lateralis humeri"));
    switchLabels();
    EXPECT_THAT(pinsShown(), IsEmpty());
    EXPECT_FALSE(HasClass("menu-labels-indicator", ViewerView::kOnClass));
    Ui().SaveScreenshot("viewer/labels-off-landscape-light");
    EXPECT_EQ(notice(), "") << "the pins went, which says enough";
    switchLabels();
    EXPECT_THAT(pinsShown(), ElementsAre("Caput humeri", "Epicondylus lateralis humeri"));
    EXPECT_TRUE(HasClass("menu-labels-indicator", ViewerView::kOnClass));

    // A structure without landmarks, then none at all: the switch still turns, and the notice says why nothing shows.
    ClickOnBody(kBiceps);
    ASSERT_THAT(SelectedNames(), ElementsAre(kBiceps));
    switchLabels();
    EXPECT_EQ(notice(), "This structure has no labelled landmarks");
    Get<ISelectionController>().ClearSelection();
    Frames().RunFor(4s);
    switchLabels();
    EXPECT_EQ(notice(), "Select a structure: the labels show its landmarks");
    Ui().SaveScreenshot("viewer/labels-notice-landscape-light");

    // In the smallest window, in Russian and dark, the notice fits above the tools.
    GetEngine().window.Resize({360, 640});
    Get<ThemeService>().SetTheme(Theme::Dark);
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(1s);
    Get<ISelectionController>().ClearSelection();
    Frames().RunFor(4s);
    switchLabels();
    EXPECT_EQ(notice(), "Выберите структуру: подписи показывают её ориентиры");
    Ui().SaveScreenshot("viewer/labels-notice-360x640-dark-ru");
}

TEST_F(ViewerProgram, InDetailSelectsAndFramesTheStructureItWasOpenedForInTheDetailModel) {
    // Picked on the body, as a user does: the viewer was entered without a structure to show.
    OpenViewer("brain_head", "");
    ClickOnBody("Cerebrum");
    ASSERT_THAT(SelectedNames(), ElementsAre("Cerebrum"));
    ASSERT_TRUE(Click("sheet-detail"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "brain_detail"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); });
    Frames().RunFor(2s);
    EXPECT_THAT(SelectedNames(), ElementsAre("Cerebrum"));
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Cerebrum"));
    const Bounds bounds = *FramingService::RendererBounds(*Part("Cerebrum"));
    EXPECT_LT(glm::distance(Get<ICameraController>().Target(), bounds.Center()), 0.05f);
    Ui().SaveScreenshot("viewer/detail-cerebrum-landscape-light");
    EXPECT_THAT(Frames().errors, IsEmpty());

    // The detail model shows a paired structure by its right side, which then stands for the left one.
    ASSERT_TRUE(Click("viewer-back"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "brain_head"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); });
    Frames().RunFor(2s);
    ClickOnBody("Lobus temporalis (l)");
    ASSERT_THAT(SelectedNames(), ElementsAre("Lobus temporalis (l)"));
    ASSERT_TRUE(Click("sheet-detail"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "brain_detail"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); });
    Frames().RunFor(2s);
    EXPECT_THAT(SelectedNames(), ElementsAre("Lobus temporalis (r)"));
}

TEST_F(ViewerProgram, TheSkullsHotspotsComeOneAfterAnotherAndATapOnOneSelectsItsBoneAndMarksTheOneBefore) {
    OpenViewer("bone_head", "");
    ClickOnBody("Os frontale");
    ASSERT_TRUE(Click("sheet-detail"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "skull_detail"; }, 60s);
    HotspotSpawner& hotspots = Get<HotspotSpawner>();
    Frames().RunUntil([&] { return hotspots.HasHotspots(); });
    const std::vector<SceneObject*> spawned = hotspots.Spawned();
    ASSERT_EQ(spawned.size(), 2U) << "one for each bone of the skull's detail model";
    const auto alpha = [](const SceneObject* hotspot) {
        return hotspot->FindChild(HotspotSpawner::kMarkerName)->GetComponent<SpriteRenderer>()->GetColor().a;
    };
    // From the top down: the forehead before the jaw, the second still on its way.
    EXPECT_EQ(spawned.front()->Name(), "Os frontale");
    Frames().RunFor(0.5s);
    EXPECT_EQ(alpha(spawned.front()), 1);
    EXPECT_LT(alpha(spawned.back()), 1);
    Frames().RunFor(2s);
    EXPECT_EQ(alpha(spawned.back()), 1);
    // The bone it was opened for is selected, so its hotspot is the current one.
    EXPECT_EQ(hotspots.Current(), spawned.front());
    // Inside the skull's model the sheet offers no model in detail: the one it would open is this one.
    const ui::Element* detail = Ui().Find("sheet-detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->IsDisplayed());
    Ui().SaveScreenshot("viewer/skull-hotspots-landscape-light");

    SceneObject* jaw = spawned.back();
    // Resting on a hotspot names its bone in the interface's language, not by its key.
    const PinTooltip* tooltip = GetEngine().scene.FindComponent<PinTooltip>();
    ASSERT_NE(tooltip, nullptr);
    GetEngine().input.Queue(
        PointerInput{.kind = PointerInput::Kind::Move,
                     .position = WindowPointOf(jaw->FindChild(HotspotSpawner::kMarkerName)->Position()),
                     .time = clock.Now()});
    Frames().RunFor(0.8s);
    EXPECT_EQ(tooltip->Shown(), "Mandible");

    TapAt(WindowPointOf(jaw->FindChild(HotspotSpawner::kMarkerName)->Position()));
    EXPECT_THAT(SelectedNames(), ElementsAre("Mandibula"));
    EXPECT_EQ(hotspots.Current(), jaw);
    EXPECT_TRUE(hotspots.IsVisited(spawned.front()));
    Ui().SaveScreenshot("viewer/skull-hotspots-visited-landscape-light");
    Get<ThemeService>().SetTheme(Theme::Dark);
    Frames().RunFor(0.5s);
    Ui().SaveScreenshot("viewer/skull-hotspots-visited-landscape-dark");
    Get<ThemeService>().SetTheme(Theme::Light);
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, TheSearchReadsItsNamesAsItOpensSoThatTheFirstKeystrokeDoesNotWaitForThem) {
    OpenViewer(kArmModel, kBiceps);
    EXPECT_FALSE(Get<StructureSearch>().IsPrepared());
    ASSERT_TRUE(Click("viewer-search"));
    EXPECT_TRUE(View()->IsSearchPanelOpen());
    EXPECT_TRUE(Get<StructureSearch>().IsPrepared());
}

TEST_F(ViewerProgram, TheLayerRowsFollowTheSceneAndALayerSwitchedOffInPlaceComesBack) {
    OpenViewer(kArmModel, kHumerus);
    EXPECT_TRUE(RowOn("Bones and cartilage"));
    EXPECT_TRUE(RowOn("Muscles"));
    EXPECT_FALSE(RowOn("Skin"));
    ASSERT_TRUE(Click("tool-layers"));

    // Off with another layer still wanted: the model of the bones alone takes its place.
    ClickLayer("Muscles");
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "bone_cartilage_arm(r)");
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_FALSE(RowOn("Muscles"));
    EXPECT_TRUE(RowOn("Bones and cartilage"));

    // The last layer that is shown goes off in place, and the selection with it.
    const std::vector<std::string> shown = ShownParts();
    ASSERT_THAT(shown, Contains(kHumerus));
    ClickLayer("Bones and cartilage");
    EXPECT_THAT(ShownParts(), Not(Contains(kHumerus)));
    EXPECT_THAT(ShownParts(), Not(Contains("Radius (r)")));
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "bone_cartilage_arm(r)");
    EXPECT_FALSE(RowOn("Bones and cartilage"));
    EXPECT_THAT(SelectedNames(), IsEmpty());
    EXPECT_THAT(Frames().infos, Contains(HasSubstr("changed, 0 active after")));

    // The model's key still names the bones, so nothing loads: the row brings its structures back in place.
    ClickLayer("Bones and cartilage");
    EXPECT_EQ(ShownParts(), shown);
    EXPECT_TRUE(RowOn("Bones and cartilage"));

    // All layers: on loads every layer that a variant offers, off hides them all in place.
    ASSERT_TRUE(Click("layer-all"));
    Frames().RunUntil([&] { return !View()->IsBusy(); });
    Frames().RunFor(1s);
    const std::vector<std::string> everything{std::string(kHumerus), std::string(kBiceps), "Arteria brachialis (r)",
                                              "Vena brachialis (r)", "Nervus musculocutaneus (r)"};
    EXPECT_THAT(ShownParts(), IsSupersetOf(everything));
    EXPECT_TRUE(RowOn("Arteries and heart"));
    EXPECT_TRUE(HasClass("layer-all-indicator", ViewerView::kOnClass));
    const std::string allKey = Get<ICurrentModelKey>().Key();
    ASSERT_TRUE(Click("layer-all"));
    EXPECT_THAT(ShownParts(), IsEmpty());
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), allKey) << "no other model is loaded to hide them";
    EXPECT_FALSE(RowOn("Bones and cartilage"));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, TheToolButtonsIsolateHideUndoAndColourTheSelection) {
    Get<IUserSettings>().Set(&UserSettingsData::displayMode, DisplayMode::Isolate);
    OpenViewer(kArmModel, kBiceps);
    const std::vector<std::string> all = ShownParts();
    ASSERT_THAT(all, Contains(kHumerus));
    // The selection made on entry is there to hide and to isolate.
    EXPECT_FALSE(HasClass("tool-hide", ViewerView::kDisabledClass));
    EXPECT_FALSE(HasClass("tool-isolate", ViewerView::kDisabledClass));

    // Isolate keeps the muscle with the bones it lies on, and the button shows it.
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_TRUE(Get<IDisplayModeController>().IsActive());
    EXPECT_TRUE(HasClass("tool-isolate", ViewerView::kActiveClass));
    EXPECT_THAT(ShownParts(), Contains(kBiceps));
    EXPECT_THAT(ShownParts(), Not(Contains("Musculus brachialis (r)")));
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_FALSE(HasClass("tool-isolate", ViewerView::kActiveClass));
    EXPECT_EQ(ShownParts(), all);

    // Hide, then undo.
    ASSERT_TRUE(Click("tool-hide"));
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_THAT(SelectedNames(), IsEmpty());
    EXPECT_TRUE(HasClass("tool-hide", ViewerView::kDisabledClass)) << "nothing is left to hide";
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_EQ(ShownParts(), all);

    // The colour tool's first use explains it once; undo switches it off again.
    ASSERT_TRUE(Click("tool-colour"));
    EXPECT_TRUE(Get<IColourTool>().IsActive());
    EXPECT_TRUE(HasClass("tool-colour", ViewerView::kActiveClass));
    const PopupDialog* message = Get<PopupService>().MessageDialog();
    ASSERT_TRUE(message && message->IsShowing());
    EXPECT_THAT(message->FindElement<ui::Label>("popup-message")->Text(), HasSubstr("colour"));
    ASSERT_TRUE(Click("popup-close"));
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_FALSE(Get<IColourTool>().IsActive());
    EXPECT_FALSE(HasClass("tool-colour", ViewerView::kActiveClass));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, TheRelatedStructuresOfTheSelectionAreShownAndHiddenAgain) {
    OpenViewer("muscle3_arm(r)", kBiceps);
    EXPECT_THAT(ShownParts(), Not(Contains("Arteria brachialis (r)")));
    ASSERT_TRUE(Click("sheet-related"));
    Frames().RunUntil([&] { return std::ranges::count(ShownParts(), "Arteria brachialis (r)") == 1; });
    EXPECT_THAT(ShownParts(), IsSupersetOf({"Arteria brachialis (r)", "Nervus musculocutaneus (r)"}));
    EXPECT_TRUE(HasClass("sheet-related", ViewerView::kActiveClass));
    ASSERT_TRUE(Click("sheet-related"));
    EXPECT_THAT(ShownParts(), Not(Contains("Arteria brachialis (r)")));
    EXPECT_FALSE(HasClass("sheet-related", ViewerView::kActiveClass));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, AQuizNeedsASelectionAndAsksAboutTheSelectedStructuresInGuidedMode) {
    OpenViewer(kArmModel, "Stapes (r)");
    EXPECT_TRUE(HasClass("tool-quiz", ViewerView::kDisabledClass));
    ClickOnBody(kBiceps);
    ASSERT_THAT(SelectedNames(), ElementsAre(kBiceps));
    EXPECT_FALSE(HasClass("tool-quiz", ViewerView::kDisabledClass));
    ASSERT_TRUE(Click("tool-quiz"));
    Frames().RunUntil([&] { return TopName() == "QuizView"; });
    EXPECT_TRUE(Get<GuidedModeFlag>().IsGuided());
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, BackKeepsTheHiddenStructuresOnceBeforeTheSceneIsReset) {
    const std::size_t documentsAtHome = GetEngine().ui.Documents().size();
    OpenViewer(kArmModel, kBiceps);
    ASSERT_TRUE(Click("tool-hide"));
    ASSERT_TRUE(Click("viewer-back"));
    Frames().RunUntil([&] { return TopName() == "HomeView"; });
    // The reset hid the whole model on the way out; the record holds only what the user hid.
    const std::optional<LayerVisibilityRecord> saved = Get<ILayerVisibilityStore>().Load("arm");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->modelKey, kArmModel);
    EXPECT_EQ(saved->layerSetKey, "arm");
    EXPECT_THAT(saved->hiddenIds, ElementsAre(kBiceps));

    // Leaving with nothing hidden forgets the record.
    OpenViewer(kArmModel, kHumerus);
    ASSERT_TRUE(Click("viewer-back"));
    Frames().RunUntil([&] { return TopName() == "HomeView"; });
    EXPECT_FALSE(Get<ILayerVisibilityStore>().Load("arm"));
    // Home comes back alone: the screens of the way there and back are closed, their documents with them.
    EXPECT_EQ(Get<NavigationService>().Depth(), 1u);
    Frames().RunFrames(1);
    EXPECT_EQ(GetEngine().ui.Documents().size(), documentsAtHome);
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, TheReloadAsksFirstKeepsWhatWasHiddenBeforeItsResetAndComesBackToTheModelWhole) {
    OpenViewer(kArmModel, kBiceps);
    ASSERT_TRUE(Click("tool-hide"));
    // Refused, nothing is reset.
    ASSERT_TRUE(Click("tools-menu-button"));
    ASSERT_TRUE(Click("menu-reload"));
    EXPECT_FALSE(LabelText("reset-confirm-question").empty());
    Ui().SaveScreenshot("viewer/reset-confirm-light");
    ASSERT_TRUE(Click("reset-confirm-no"));
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_EQ(TopName(), "ViewerView");

    ASSERT_TRUE(Click("tools-menu-button"));
    ASSERT_TRUE(Click("menu-reload"));
    ASSERT_TRUE(Click("reset-confirm-yes"));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing() && !ShownParts().empty(); });
    Frames().RunFor(1s);
    EXPECT_THAT(ShownParts(), Contains(kBiceps));
    EXPECT_THAT(SelectedNames(), IsEmpty()) << "a reload does not show the structure of the entry again";
    const std::optional<LayerVisibilityRecord> saved = Get<ILayerVisibilityStore>().Load("arm");
    ASSERT_TRUE(saved);
    EXPECT_THAT(saved->hiddenIds, ElementsAre(kBiceps));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

// Starting afresh inside a detail model brings that model back whole, not the one it was opened from, and Back still
// leads there.
TEST_F(ViewerProgram, StartingAfreshInADetailModelKeepsThatModelAndBackStillLeadsToItsOwn) {
    OpenViewer("bone_head", "");
    ClickOnBody("Os frontale");
    ASSERT_TRUE(Click("sheet-detail"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "skull_detail"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); });
    Frames().RunFor(1s);
    ASSERT_TRUE(Click("tools-menu-button"));
    ASSERT_TRUE(Click("menu-reload"));
    ASSERT_TRUE(Click("reset-confirm-yes"));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing() && !ShownParts().empty(); });
    Frames().RunFor(1s);
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "skull_detail");
    EXPECT_THAT(ShownParts(), Contains("Mandibula"));
    EXPECT_THAT(SelectedNames(), IsEmpty());

    ASSERT_TRUE(Click("viewer-back"));
    Frames().RunUntil([&] { return Get<ICurrentModelKey>().Key() == "bone_head"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing(); });
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerProgram, ARestoredViewHidesItsStructuresAgainAndACoveredViewerKeepsWhatIsHidden) {
    Get<ILayerVisibilityStore>().SetPending(LayerVisibilityRecord{
        .modelKey = std::string(kArmModel), .layerSetKey = "arm", .hiddenIds = {std::string(kBiceps), "Nowhere (r)"}});
    OpenViewer(kArmModel, kHumerus);
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    EXPECT_THAT(ShownParts(), Contains(kHumerus));
    // As one step that undo takes back.
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_THAT(ShownParts(), Contains(kBiceps));

    // A structure picked on the body and hidden is kept when another screen covers the viewer.
    ClickOnBody("Scapula (r)");
    ASSERT_THAT(SelectedNames(), ElementsAre("Scapula (r)"));
    ASSERT_TRUE(Click("tool-hide"));
    Get<INavigationService>().Open<SearchView>();
    Frames().RunUntil([&] { return TopName() == "SearchView"; });
    const std::optional<LayerVisibilityRecord> saved = Get<ILayerVisibilityStore>().Load(kArmModel);
    ASSERT_TRUE(saved);
    EXPECT_THAT(saved->hiddenIds, ElementsAre("Scapula (r)"));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma

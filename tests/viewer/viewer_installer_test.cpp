/*
 * Runs a two-bone model through the installed viewer and its tools, and checks how loading, taps,
 * selection, pins and camera act together. The fixture writes the model package, binds the
 * services and starts the container; the test then loads the model, queues pointer events and
 * reads the results back through the services. Its steps build on each other: the distance
 * measured after loading is the baseline for the double tap, and the last tap needs the selection
 * made before it.
 */
#include "content/catalogues/structure_catalog.h"
#include "content/labels/label_catalog.h"
#include "content/model/model_loader.h"
#include "engine/core/random.h"
#include "model/layers/layer_registry.h"
#include "model/model_installer.h"
#include "model/pins/annotation_colours.h"
#include "model/pins/pin_manager.h"
#include "model/selection_controller.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/multi_select_mode.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/related_structures.h"
#include "model/tools/root_groups.h"
#include "tests/support/services/table_texts.h"
#include "tests/viewer/model_services.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/camera/pivot_sources.h"
#include "viewer/viewer_context.h"
#include "viewer/viewer_installer.h"
#include "viewer/viewer_object.h"

namespace soma {
namespace {

using namespace testing;

// One pin on the humerus.
struct OneLabel final : ILabelCatalog {
    // The name must match the part in the package to the letter for its selection to yield a pin;
    // the scapula gets an empty list.
    std::vector<LabelEntry> EntriesFor(std::string_view partName) const override {
        if (partName != "Humerus (r)")
            return {};
        return {{.label = "Caput humeri", .partName = "Humerus (r)", .position = {0, 1, 0}, .secondPoint = {0, 1, 1}}};
    }
};

// The whole viewer as its installer binds it, over the model's loading and the tools a tap reaches.
struct WholeViewer : EngineFixture {
    // The package is written first, then the services are bound, and Start comes after the last
    // binding. The members settings and resources are already built when this body binds them.
    WholeViewer() {
        const PackageWriter::Part parts[] = {{{"Humerus (r)", Ball(kHumerus, 0.1f, 6)}, {"bone_arm_right"}},
                                             {{"Scapula (r)", Ball({0.4f, 1.3f, 0}, 0.1f, 6)}, {"bone_arm_right"}}};
        writer.AddModel("arm.glb", parts);
        writer.WriteCatalogue();

        Container& services = engine.services;
        services.Bind<ConsoleLogger>().As<ILogService>();
        services.BindInstance<IUserSettings>(settings);
        services.Bind<TableTexts>().As<ILocalizationService>();
        services
            .BindValue(StructureCatalog(R"json({"entries": [{"name": "Humerus (r)"}, {"name": "Scapula (r)"}]})json",
                                        R"json({"entries": [{"name": "Humerus (r)", "categories": "bone"},
                                                   {"name": "Scapula (r)", "categories": "bone"}]})json",
                                        ""))
            .As<IStructureCatalog>();
        BindModelLoading(services);

        services.Bind<OneLabel>().As<ILabelCatalog>();
        services.BindValue(PartRelationTable("")).As<IRelationService>();
        services.Bind<NoLinkedModels>().As<IPartContentOpener>();
        services.BindInstance(resources);

        InstallViewer(services);
        InstallModelTools(services);
        services.Start();
    }

    // A press and a release two frames apart, at a window position from the top left.
    void Tap(Vec2 at) {
        using Kind = PointerInput::Kind;
        // The press gets its own frames before the release is queued, and the release reads the
        // clock again after them instead of sharing the time of the press.
        engine.input.Queue(PointerInput{.kind = Kind::Down, .position = at, .time = clock.Now()});
        RunFrames();
        engine.input.Queue(PointerInput{.kind = Kind::Up, .position = at, .time = clock.Now()});
        RunFrames();
    }
    // Where the point shows.
    void TapOn(Vec3 point) {
        // The projection uses the camera as it stands at the call, so the same world point can
        // give another pixel after a flight. The y is turned over because Tap counts from the top:
        // in a window 600 pixels high, a screen y of 450 becomes 150.
        const Vec3 screen = engine.services.Get<Camera>().WorldToScreenPoint(point);
        Tap({screen.x, static_cast<float>(engine.window.PixelSize().y) - screen.y});
    }

    MemorySettings settings;
    Resources resources{{SourceFolder() / "assets"}};

    static constexpr Vec3 kHumerus{0, 0.9f, 0};
};

TEST_F(WholeViewer, ATappedPartOfALoadedModelIsSelectedAndADoubleTapFramesIt) {
    Container& services = engine.services;
    ICameraController& camera = services.Get<ICameraController>();
    EXPECT_EQ(&services.Get<Camera>().Owner(), &services.Get<ViewerObject>().Object());
    EXPECT_EQ(camera.CameraPosition(), CameraRig::kStartPosition);
    // ElementsAre checks the order and the number of the pivot sources as well as their types, so
    // binding one more or swapping two fails here.
    EXPECT_THAT(services.GetAll<IPivotSource>(), ElementsAre(WhenDynamicCastTo<SelectionPivot*>(NotNull()),
                                                             WhenDynamicCastTo<VisibleModelPivot*>(NotNull()),
                                                             WhenDynamicCastTo<LayerPivotSource*>(NotNull())));

    // The loader frames the whole model through the framing service.
    Await(services.Get<IModelLoader>().LoadAsync({.key = "bone_arm(r)"}, {}));
    RunFor(2s);
    SceneObject* humerus = services.Get<IModelScene>().Root()->FindChild("Humerus (r)");
    ASSERT_NE(humerus, nullptr);
    const float framedDistance = glm::distance(camera.CameraPosition(), kHumerus);
    EXPECT_LT(framedDistance, 3.0f);

    // Nothing but the facade creates the pin manager, and from then on the labels of a selection become pins.
    const IViewerContext& viewer = services.Get<IViewerContext>();
    EXPECT_TRUE(viewer.IsReady());
    EXPECT_EQ(&viewer.Focus().Framing(), &services.Get<IFramingService>());
    EXPECT_EQ(&viewer.Camera().Controller(), &camera);
    EXPECT_FALSE(viewer.Annotations().Pins().HasPins());

    // This is also the first tap of the pair below. No RunFor may come between the two, or they
    // could be too far apart in time to count as a double tap.
    TapOn(kHumerus);
    EXPECT_TRUE(viewer.Annotations().Pins().HasPins());
    ISelectionSet& selection = services.Get<ISelectionSet>();
    EXPECT_THAT(services.Get<ISelectionController>().Selected(), ElementsAre(humerus));
    EXPECT_TRUE(selection.Contains(humerus));

    // The second tap of a pair flies to the selected part, whose pin sticking out of it does not count.
    TapOn(kHumerus);
    RunFor(2s);
    // The label starts 0.1 above kHumerus and its second point lies one unit further along z.
    // Framing bounds that took in a pin of that reach would move the target off the bone's centre
    // by far more than 0.01.
    EXPECT_LT(glm::distance(camera.Target(), kHumerus), 0.01f);
    EXPECT_LT(glm::distance(camera.CameraPosition(), kHumerus), framedDistance);
    EXPECT_TRUE(selection.Contains(humerus));

    // A tap on nothing clears the selection.
    Tap({5, 5});
    // The point (5, 5) is in the top left corner of the window, away from the bone that the camera
    // has just centred.
    EXPECT_TRUE(selection.Selected().empty());
}

} // namespace
} // namespace soma

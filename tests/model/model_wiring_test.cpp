// The tools of the model bound as the program binds them, each created by the container from what the others offer.
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_loader.h"
#include "engine/core/container.h"
#include "engine/core/random.h"
#include "model/layers/layer_registry.h"
#include "model/layers/layer_variants.h"
#include "model/model_installer.h"
#include "model/pins/pin_manager.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/multi_select_mode.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/related_structures.h"
#include "model/tools/root_groups.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

// Finishes every load at once and leaves the current key alone, so the wiring is tested with no
// model key set.
struct NoLoads : IModelLoader {
    Task<> LoadAsync(LayerLoadRequest, CancellationToken) override { return CompletedTask(); }
    Task<> AddKeysAsync(std::vector<std::string>, FractionProgress, CancellationToken) override {
        return CompletedTask();
    }
};

struct ModelWiring : ModelFixture {
    ModelWiring() {
        container.BindInstance(engine.scene);
        container.BindInstance(engine.loop);
        container.BindInstance(resources);
        container.BindInstance(engine.random);
        // From here on the interface is named, because a deduced type would bind the object under
        // the class of the member instead.
        container.BindInstance<ILogService>(log);
        container.BindInstance<IUserSettings>(settings);
        container.BindInstance<IModelScene>(scene);
        container.BindInstance<IPartStateHistory>(history);
        container.BindInstance<IStructureCatalog>(*catalogue);
        container.BindInstance<IRelationService>(relations);
        container.BindInstance<ICurrentModelKey>(currentKey);
        container.BindInstance<IModelLoader>(loader);
        container.BindInstance<IModelKeyExpander>(expander);
        container.BindInstance<ILabelledAssetLoader>(assets);
        container.BindInstance<ISelectionSet>(selection);
        container.BindInstance<ISelectionController>(controller);
        // Bound as a type and not as an instance: the container has to build it from the layer
        // registry, the scene and the key, which tests those bindings as well.
        container.Bind<LayerPivotSource>().As<IPivotSource>();
        // Adds the tools' own bindings to those above, which supply what the tools take from the
        // rest of the program.
        InstallModelTools(container);
    }

    ConsoleLogger log;
    Resources resources{{SourceFolder() / "assets"}};
    PartRelationTable relations{""};
    CurrentModelKey currentKey;
    NoLoads loader;
    ModelKeyExpander expander;
    LabelledAssetLoader assets{items, log, engine.packages, nullptr};
    // Declared last and so destroyed first, while the objects bound to it still exist.
    Container container;
};

TEST_F(ModelWiring, TheContainerMakesEveryToolInTheOrderOfItsRules) {
    // The parts must be in the scene before Part() can find them further down.
    LoadBody();
    // The results of these calls are dropped: that the container can create each object with all
    // it depends on is the check.
    container.Get<IPinManager>();
    container.Get<IHideTool>();
    container.Get<ITapToHideMode>();
    container.Get<IVisibilityUndo>();
    container.Get<IMultiSelectMode>();
    container.Get<INamedRootLookup>();
    container.Get<ILayerVariantService>();
    // With no model key the pivots of the whole body serve.
    EXPECT_TRUE(container.Get<IPivotSource>().IsAvailable());
    // The order matters as well as the number: isolating comes before the X-ray.
    EXPECT_THAT(container.GetAll<IPartSetTool>(),
                ElementsAre(Pointee(Property(&IPartSetTool::Mode, DisplayMode::Isolate)),
                            Pointee(Property(&IPartSetTool::Mode, DisplayMode::XRay))));
    EXPECT_EQ(container.GetAll<IRelatedStructureRule>().size(), 7u);
    // Addresses are compared, so the selector must hand out the very rule objects the container
    // holds, not copies. For a bone it takes the first of them.
    EXPECT_EQ(&container.Get<IRelatedStructureRuleSelector>().Select(Part("Humerus (r)")),
              container.GetAll<IRelatedStructureRule>().front());

    // The tools read the shipped materials and share one set of layers.
    container.Get<IDisplayModeController>().Apply(std::vector{&Part("Humerus (r)")});
    // Colouring and highlighting are switched on while the display mode is still in force, so that
    // the three tools work on the same part together.
    container.Get<IColourTool>().Enable();
    container.Get<IPartHighlighter>().Highlight(&Part("Humerus (r)"));
    RunFrames();
    // The liver was not among the parts given to the display mode, so it is the one to fade. Its
    // alpha must equal the opacity in the shared materials, although no mode was chosen
    // beforehand.
    EXPECT_EQ(Part("Hepar").GetComponent<MeshRenderer>()->GetMaterials()[0]->GetColor().a,
              container.Get<ToolMaterials>().xRayOpacity);
    EXPECT_THAT(errors, IsEmpty());
}

} // namespace
} // namespace soma

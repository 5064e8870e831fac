/*
 * Checks the controller that takes chosen parts, works out what to keep with them, and isolates or
 * x-rays the rest. Keep rules for bones, muscles, joints, vessels, nerves, brains and organs widen
 * the choice, and the user's setting picks the tool. The mode ends by an explicit exit, or by a
 * sync with the history after undos have passed its record.
 */
#include "model/tools/display_mode_controller.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/related_structures.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct DisplayModes : ModelFixture {
    DisplayModes() {
        LoadBody();
        RunFrames();
        history.CaptureCurrent();
    }

    // Lists parts in the order of the scene, as XRayed does. Expected lists therefore follow the
    // loaded body, not the order in which parts were asked for.
    std::vector<std::string> Active() const {
        std::vector<std::string> names;
        for (const SceneObject* part : scene.ChildObjects())
            if (part->IsActiveSelf())
                names.push_back(part->Name());
        return names;
    }
    std::vector<std::string> XRayed() const {
        std::vector<std::string> names;
        for (const SceneObject* part : scene.ChildObjects())
            if (XRayTool::IsXRayed(*part))
                names.push_back(part->Name());
        return names;
    }
    // Looks the parts up by name and passes them on as the choice, with nothing set apart.
    void Apply(std::initializer_list<const char*> names) {
        std::vector<SceneObject*> parts;
        for (const char* name : names)
            parts.push_back(&Part(name));
        controller.Apply(parts);
    }

    // Two links in a chain: the brachial artery leads to the biceps, and the biceps to the
    // axillary artery. Only the biceps is expected to be kept with the brachial artery below.
    const PartRelationTable relations{R"json({"rows": [
        ["Arteria brachialis (r)", "Musculus biceps (r)", "parent"],
        ["Musculus biceps (r)", "Arteria axillaris (r)", "parent"]
    ]})json"};
    StructureHierarchy hierarchy{{}, *catalogue, relations};
    BoneKeepRule bones;
    MuscleKeepRule muscles{engine.scene};
    JointKeepRule joints{engine.scene};
    VesselKeepRule vessels{engine.scene, hierarchy};
    NerveKeepRule nerves{engine.scene, hierarchy};
    BrainKeepRule brains;
    OrganKeepRule organs{engine.scene};
    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
    IsolateTool isolate;
    XRayTool xRay{layers, materials};
    MaterialHighlighter highlighter{selection, settings, scene, layers, materials, nullptr};
    ConsoleLogger log;
    // Built last from the rules, tools and highlighter above, which have to outlive it.
    DisplayModeController controller{log,     {&bones, &muscles, &joints, &vessels, &nerves, &brains, &organs},
                                     history, {&isolate, &xRay},
                                     scene,   highlighter,
                                     settings};
};

TEST_F(DisplayModes, IsolateByCategoryAndComeBackOnExitOrUndo) {
    settings.Set(&UserSettingsData::displayMode, DisplayMode::Isolate);
    // Hidden before the mode starts, so it shows whether leaving restores the earlier state or
    // simply shows everything.
    Part("Humerus (l)").SetActive(false);
    const auto before = Active();
    EXPECT_FALSE(controller.IsActive());
    // Leaving when no mode is on must change nothing; the later comparison with the state noted
    // above covers this.
    controller.Exit();

    Apply({"Humerus (r)"});
    EXPECT_THAT(Active(), ElementsAre("Humerus (r)"));
    EXPECT_TRUE(controller.IsActive());
    controller.Exit();
    EXPECT_FALSE(controller.IsActive());
    EXPECT_EQ(Active(), before);

    // A vessel keeps the structures above it as far as the catalogue knows them, and the bones.
    Apply({"Arteria brachialis (r)", "Hepar"});
    EXPECT_THAT(Active(), ElementsAre("Humerus (r)", "Musculus biceps (r)", "Arteria brachialis (r)", "Hepar"));
    // Adds a record on top of the mode's own, and the mode has to stay on. It then takes two
    // undos: one for this record, one to get behind the mode.
    history.CaptureCurrent();
    controller.SyncWithHistory();
    EXPECT_TRUE(controller.IsActive());
    history.Undo();
    history.Undo();
    controller.SyncWithHistory();
    EXPECT_FALSE(controller.IsActive());
    EXPECT_EQ(Active(), before);
}

TEST_F(DisplayModes, XRayTheRestWithTheToolOfTheSetting) {
    settings.Set(&UserSettingsData::displayMode, DisplayMode::XRay);
    Part("Humerus (l)").SetActive(false);
    // The ligament keeps "Humerus (r)" with it. "Humerus (l)" is missing from the x-rayed parts
    // because it is inactive.
    Apply({"Ligamentum (r)"});
    EXPECT_EQ(controller.CurrentTool().Mode(), DisplayMode::XRay);
    EXPECT_THAT(XRayed(), ElementsAre("Musculus biceps (r)", "Arteria brachialis (r)", "Nervus medianus (r)", "Hepar",
                                      "Vena cephalica (r)"));
    // A part without a record is neither kept nor a reason to stop.
    SceneObject& bare = engine.scene.Create("Bare", scene.Root());
    SceneObject* const parts[] = {&bare, &Part("Nervus medianus (r)")};
    // Applied while the mode is still on. The nerve was x-rayed by the first call and is clear
    // after this one, so a new choice replaces the old result.
    controller.Apply(parts);
    EXPECT_THAT(XRayed(), Contains("Bare"));
    EXPECT_THAT(XRayed(), Not(Contains("Nervus medianus (r)")));
    // A part set apart goes with the rest, though the keep set would hold it.
    SceneObject* const muscle[] = {&Part("Musculus biceps (r)")};
    SceneObject* const apart[] = {&Part("Humerus (r)")};
    controller.Apply(muscle, apart);
    EXPECT_THAT(XRayed(), Contains("Humerus (r)"));
    EXPECT_THAT(XRayed(), Not(Contains("Musculus biceps (r)")));
    controller.Exit();
    EXPECT_THAT(XRayed(), IsEmpty());
}

TEST_F(DisplayModes, NeedAnIsolateToolWhenTheModeHasNone) {
    // The comma expression sets the mode to Isolate before the settings are handed over, while the
    // list of tools offers x-ray alone. The constructor itself has to refuse this.
    EXPECT_THROW(DisplayModeController(log, {}, history, {&xRay}, scene, highlighter,
                                       (settings.Set(&UserSettingsData::displayMode, DisplayMode::Isolate), settings)),
                 std::logic_error);
}

} // namespace
} // namespace soma

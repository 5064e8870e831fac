/*
 * The tests cover showing and hiding the root's parts and the multi-select mode, on a loaded body.
 * The toggles work on active flags and also drop highlights through the highlighter, while the
 * mode passes taps to the controller only when it is on and keeps its state in the settings.
 */
#include "content/model/part_info.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/multi_select_mode.h"
#include "model/tools/root_groups.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct RootGroups : ModelFixture {
    RootGroups() {
        LoadBody();
        RunFrames();
    }

    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
    MaterialHighlighter highlighter{selection, settings, scene, layers, materials, nullptr};
};

TEST_F(RootGroups, FindTheBonesOfTheRootAndShowOnlySomeChildren) {
    // A nested object with a bone's record: the lookup must not return it, because it is not a
    // direct child of the root.
    SceneObject& inner = engine.scene.Create("Inner", &Part("Hepar"));
    inner.AddComponent<PartInfo>(catalogue->Find("Humerus (r)"));
    const NamedRootLookup lookup(engine.scene);
    EXPECT_THAT(lookup.GetParts(), ElementsAre(&Part("Humerus (r)"), &Part("Humerus (l)")));

    RootGroupToggles toggles(engine.scene, highlighter);
    highlighter.Highlight(&Part("Hepar"));
    Part("Hepar").SetActive(false);
    SceneObject* const shown[] = {&Part("Hepar")};
    // Shows "Hepar" although it was hidden, and its nested object with it, and clears the
    // highlight set above.
    toggles.ShowOnly(shown);
    EXPECT_THAT(part_info::AllActiveParts(engine.scene), ElementsAre(&Part("Hepar"), &inner));
    EXPECT_FALSE(highlighter.IsHighlighted(&Part("Hepar")));
    toggles.ShowOnly({});
    EXPECT_THAT(part_info::AllActiveParts(engine.scene), IsEmpty());
    toggles.ShowAll();
    // The extra one is the nested object, which also carries part information.
    EXPECT_EQ(part_info::AllActiveParts(engine.scene).size(), std::size(kBody) + 1);

    EXPECT_EQ(part_info::RecordOf(&inner)->name, "Humerus (r)");
    EXPECT_EQ(part_info::RecordOf(nullptr), nullptr);
    // Both helpers were made while the root existed and must cope with its loss: the lookup turns
    // empty and showing all does nothing.
    scene.Root()->Destroy();
    RunFrames();
    EXPECT_THAT(lookup.GetParts(), IsEmpty());
    toggles.ShowAll();
}

TEST_F(RootGroups, MultiSelectKeepsItsStateInTheSettings) {
    MultiSelectMode mode(controller, settings);
    mode.TrySelect(&Part("Hepar"));
    EXPECT_THAT(controller.tapped, IsEmpty());
    mode.Toggle();
    EXPECT_TRUE(settings.Values().multiSelect);
    mode.TrySelect(&Part("Hepar"));
    // A null part is dropped even while the mode is on.
    mode.TrySelect(nullptr);
    EXPECT_THAT(controller.tapped, ElementsAre(&Part("Hepar")));
    mode.Toggle();
    EXPECT_FALSE(mode.IsEnabled());
    mode.Enable();
    mode.Disable();
    EXPECT_FALSE(mode.IsEnabled());
    mode.ClearSelection();
    // The count covers the whole test, so switching the mode off did not clear the selection by
    // itself.
    EXPECT_EQ(controller.clears, 1);
}

} // namespace
} // namespace soma

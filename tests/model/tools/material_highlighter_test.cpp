/*
 * Checks how the highlighter makes chosen parts stand out, either by dimming the others or by
 * laying an overlay on the chosen. Requests are gathered and reach the renderers at the next
 * frame, so the tests run frames before they look. Results are compared with the materials noted
 * at load, which have to be back once the highlight is cleared. The last tests add x-ray on the
 * same layers and count how many renderers were touched.
 */
#include "engine/render/render_world.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/part_set_tool.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

// Knows one part, "Hepar", and gives its dim only in the dark theme, so the same part can be seen
// with and without a dim of its own. Null means that the registry has nothing to offer.
struct FixedRegistry : IMaterialRegistry {
    std::shared_ptr<Material> GetMaterial(std::string_view key, Theme theme) const override {
        return key == "Hepar" && theme == Theme::Dark ? ownDim : nullptr;
    }
    std::shared_ptr<Material> GetFlaggedMaterial(std::string_view key, Theme) const override {
        return key == "Hepar" ? tint : nullptr;
    }
    // Made once and handed out again on each request, so a test can tell by identity that a
    // renderer carries this very material.
    std::shared_ptr<Material> ownDim = std::make_shared<Material>("liver dim", Color{0.5f, 0.2f, 0.2f, 0.5f});
    std::shared_ptr<Material> tint = std::make_shared<Material>("liver tint", Color{0.9f, 0.3f, 0.3f});
};

struct Highlighting : ModelFixture {
    Highlighting() {
        LoadBody();
        RunFrames();
        own = MaterialsOfParts();
    }

    std::map<std::string, Materials> MaterialsOfParts() const {
        std::map<std::string, Materials> materials;
        for (const SceneObject* part : scene.ChildObjects())
            materials[part->Name()] = part->GetComponent<MeshRenderer>()->GetMaterials();
        return materials;
    }
    // Gives the renderer's live list, not a copy. To compare with a later state, the caller has to
    // copy it first.
    const Materials& MaterialsOf(std::string_view name) const {
        return Part(name).GetComponent<MeshRenderer>()->GetMaterials();
    }
    // How many times a renderer's materials changed since the last call.
    std::uint64_t Changes() {
        // Takes the difference to the revision seen last and remembers the new one. The first call
        // therefore returns what has gathered since the engine started.
        const std::uint64_t now = engine.scene.Shared<RenderWorld>().revision;
        return now - std::exchange(revision, now);
    }

    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
    FixedRegistry registry;
    MaterialHighlighter highlighter{selection, settings, scene, layers, materials, &registry};
    std::map<std::string, Materials> own;
    std::uint64_t revision = 0;
};

TEST_F(Highlighting, DimsEveryOtherActivePartAndClearsBackToTheOwnMaterials) {
    // An inactive part is not dimmed and keeps its own materials.
    Part("Vena cephalica (r)").SetActive(false);
    highlighter.Highlight(&Part("Humerus (r)"));
    RunFrames();
    EXPECT_EQ(MaterialsOf("Humerus (r)"), own.at("Humerus (r)"));
    EXPECT_EQ(MaterialsOf("Vena cephalica (r)"), own.at("Vena cephalica (r)"));
    const Materials& dimmed = MaterialsOf("Humerus (l)");
    // Dimming gives two materials: a white one in place of the part's own, and the dim of the
    // theme on top.
    ASSERT_EQ(dimmed.size(), 2u);
    EXPECT_EQ(dimmed[0]->GetColor(), kWhite);
    EXPECT_NE(dimmed[0], own.at("Humerus (l)")[0]);
    EXPECT_EQ(dimmed[1], materials.dimLight);
    EXPECT_TRUE(highlighter.IsHighlighted(&Part("Humerus (r)")));
    EXPECT_FALSE(highlighter.IsHighlighted(&Part("Humerus (l)")));

    // A part of the registry brings its own dim and tint.
    settings.Set(&UserSettingsData::theme, Theme::Dark);
    RunFrames();
    ASSERT_EQ(MaterialsOf("Hepar").size(), 2u);
    // The tint from the registry takes the place of white for this part, while the humerus still
    // uses the shared dim.
    EXPECT_EQ(MaterialsOf("Hepar")[0]->GetColor(), registry.tint->GetColor());
    EXPECT_EQ(MaterialsOf("Hepar")[1], registry.ownDim);
    EXPECT_EQ(MaterialsOf("Humerus (l)")[1], materials.dimDark);

    // One below the top level dims all of the top level, the one that holds it too.
    SceneObject& child = engine.scene.Create("Caput", &Part("Humerus (r)"));
    highlighter.Highlight(&child);
    RunFrames();
    EXPECT_EQ(MaterialsOf("Humerus (r)").size(), 2u);

    highlighter.ClearHighlight();
    RunFrames();
    // The child made above does not appear in this map, which holds the top level alone.
    EXPECT_EQ(MaterialsOfParts(), own);
}

TEST_F(Highlighting, OverlaysOncePerPartAndRedrawsTheSelectionWhenTheStyleChanges) {
    settings.Set(&UserSettingsData::modelWideHighlight, false);
    highlighter.Highlight(&Part("Hepar"));
    // Asked twice, yet the list below has one overlay behind the part's own material.
    highlighter.Highlight(&Part("Hepar"));
    highlighter.Highlight(&Part("Humerus (r)"));
    RunFrames();
    EXPECT_THAT(MaterialsOf("Hepar"), ElementsAre(own.at("Hepar")[0], materials.overlay));
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.overlay);
    EXPECT_TRUE(highlighter.Unhighlight(&Part("Hepar")));
    // The result tells whether the part was highlighted, so the second call returns false.
    EXPECT_FALSE(highlighter.Unhighlight(&Part("Hepar")));
    RunFrames();
    EXPECT_EQ(MaterialsOf("Hepar"), own.at("Hepar"));

    // The selection holds the liver alone, while the highlighter still overlays "Humerus (r)". The
    // change of style redraws from the selection, so the humerus ends up dimmed.
    selection.Add(&Part("Hepar"));
    settings.Set(&UserSettingsData::modelWideHighlight, true);
    RunFrames();
    EXPECT_EQ(MaterialsOf("Hepar"), own.at("Hepar"));
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.dimLight);

    SceneObject* const none[] = {nullptr};
    // An empty list clears the highlight, whereas DimAllExcept with nothing but a null, further
    // down, dims the whole body.
    highlighter.HighlightAll(std::span<SceneObject* const>());
    RunFrames();
    EXPECT_EQ(MaterialsOfParts(), own);
    highlighter.DimAllExcept(none);
    RunFrames();
    EXPECT_EQ(MaterialsOf("Hepar").back(), materials.dimLight);
    highlighter.ClearHighlight();
    RunFrames();
    EXPECT_EQ(MaterialsOfParts(), own);
}

TEST_F(Highlighting, LeavesXRayedPartsAloneAndForgetsDestroyedOnes) {
    XRayTool xRay(layers, materials);
    SceneObject* const keep[] = {&Part("Humerus (r)")};
    xRay.Apply(*scene.Root(), keep);
    // Copied because a reference would follow the renderer and then be compared with itself.
    const Materials xRayed = MaterialsOf("Hepar");
    highlighter.Highlight(&Part("Humerus (r)"));
    RunFrames();
    EXPECT_EQ(MaterialsOf("Hepar"), xRayed);

    // With x-ray lifted, the dimming may take hold of these parts too.
    xRay.Revert();
    highlighter.DimAllExcept(keep);
    RunFrames();
    // Destroyed while dimmed, so clearing has to get by without it. Its entry leaves the expected
    // map below for the same reason.
    Part("Humerus (l)").Destroy();
    RunFrames();
    highlighter.ClearHighlight();
    RunFrames();
    own.erase("Humerus (l)");
    EXPECT_EQ(MaterialsOfParts(), own);
}

// A selection that moves on, cleared and made again within a frame as the viewer and the lessons do, lays the
// renderers of only the parts whose look changes, and leaves the copies of the others as they were.
TEST_F(Highlighting, LaysOnlyThePartsWhoseDimmingOrOverlayChanges) {
    XRayTool xRay(layers, materials);
    SceneObject* const xRayKeep[] = {&Part("Humerus (r)"),         &Part("Humerus (l)"),
                                     &Part("Musculus biceps (r)"), &Part("Arteria brachialis (r)"),
                                     &Part("Nervus medianus (r)"), &Part("Hepar"),
                                     &Part("Vena cephalica (r)")};
    // Everything but the ligament is kept clear of x-ray.
    xRay.Apply(*scene.Root(), xRayKeep);
    const Materials xRayed = MaterialsOf("Ligamentum (r)");
    highlighter.Highlight(&Part("Humerus (r)"));
    RunFrames();
    // Throws away the count gathered so far, so that the first step starts from zero.
    Changes();
    const std::map<std::string, Materials> before = MaterialsOfParts();

    struct Step {
        const char* what;
        std::function<void()> act;
        // The parts whose renderers change; all others keep the very materials they had.
        std::set<std::string> laid;
        // The changes of renderers that the picture counts: a hidden one's are not.
        std::uint64_t changes;
    };
    const Step steps[] = {
        {"another part selected",
         [&] {
             // Two parts swap roles: "Humerus (r)" becomes dimmed and the liver gets its own
             // materials back. The other dimmed parts would be dimmed again just the same, so they
             // are not touched.
             highlighter.ClearHighlight();
             highlighter.Highlight(&Part("Hepar"));
         },
         {"Humerus (r)", "Hepar"},
         2},
        {"the same selection again", [&] { highlighter.HighlightAll(std::vector{&Part("Hepar")}); }, {}, 0},
        {"a part hidden and another kept beside it",
         [&] {
             // Two changes are counted: the hiding itself, and the nerve going back to its own
             // materials. The humerus also gets its own back, but it is hidden by then and does
             // not add to the count.
             Part("Humerus (l)").SetActive(false);
             highlighter.ClearHighlight();
             highlighter.DimAllExcept(std::vector{&Part("Hepar"), &Part("Nervus medianus (r)")});
         },
         // Hiding is a change of its own.
         {"Humerus (l)", "Nervus medianus (r)"},
         2},
        {"cleared and asked again within the frame",
         [&] {
             // Ends with the same request as the step before. Clearing only takes effect at the
             // frame, so the two calls cancel out and no renderer is laid.
             highlighter.ClearHighlight();
             highlighter.DimAllExcept(std::vector{&Part("Hepar"), &Part("Nervus medianus (r)")});
         },
         {},
         0},
    };
    std::map<std::string, Materials> previous = before;
    for (const Step& step : steps) {
        step.act();
        // The step has been asked for but no frame has run, so every list must still be the old
        // one.
        EXPECT_EQ(MaterialsOfParts(), previous) << step.what << ": the renderers follow at the frame";
        RunFrames();
        const std::map<std::string, Materials> now = MaterialsOfParts();
        std::set<std::string> laid;
        for (const auto& [name, list] : now)
            if (list != previous.at(name))
                laid.insert(name);
        EXPECT_EQ(laid, step.laid) << step.what;
        EXPECT_EQ(Changes(), step.changes) << step.what;
        // Each step is measured against the one before, not against the start.
        previous = now;
    }
    EXPECT_TRUE(highlighter.IsHighlighted(&Part("Nervus medianus (r)")));
    EXPECT_EQ(MaterialsOf("Nervus medianus (r)"), own.at("Nervus medianus (r)"));
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.dimLight);
    // Hidden, it was given its own materials back; x-rayed, it was never dimmed.
    EXPECT_EQ(MaterialsOf("Humerus (l)"), own.at("Humerus (l)"));
    EXPECT_EQ(MaterialsOf("Ligamentum (r)"), xRayed);

    // A new dim lays every dimmed part again, and the other style every part it changes.
    settings.Set(&UserSettingsData::theme, Theme::Dark);
    RunFrames();
    // Four parts are dimmed at this point: "Humerus (r)", the biceps, the artery and the vein. The
    // liver and the nerve are kept, "Humerus (l)" is hidden and the ligament is x-rayed.
    EXPECT_EQ(Changes(), 4u);
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.dimDark);
    // The redraw for the other style follows the selection, so the liver must be in it to get the
    // overlay.
    selection.Add(&Part("Hepar"));
    settings.Set(&UserSettingsData::modelWideHighlight, false);
    RunFrames();
    EXPECT_THAT(MaterialsOf("Hepar"), ElementsAre(own.at("Hepar")[0], materials.overlay));
    EXPECT_EQ(MaterialsOf("Humerus (r)"), own.at("Humerus (r)"));

    // X-ray goes first here and the highlight after it; the body still has to end with the
    // materials noted at load.
    xRay.Revert();
    highlighter.ClearHighlight();
    RunFrames();
    EXPECT_EQ(MaterialsOfParts(), own);
}

} // namespace
} // namespace soma

#include "model/tools/material_highlighter.h"
#include "model/tools/part_set_tool.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct FixedRegistry : IMaterialRegistry {
    std::shared_ptr<Material> GetMaterial(std::string_view key, Theme theme) const override {
        return key == "Hepar" && theme == Theme::Dark ? ownDim : nullptr;
    }
    std::shared_ptr<Material> GetFlaggedMaterial(std::string_view key, Theme) const override {
        return key == "Hepar" ? tint : nullptr;
    }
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
    const Materials& MaterialsOf(std::string_view name) const {
        return Part(name).GetComponent<MeshRenderer>()->GetMaterials();
    }

    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
    FixedRegistry registry;
    MaterialHighlighter highlighter{selection, settings, scene, layers, materials, &registry};
    std::map<std::string, Materials> own;
};

TEST_F(Highlighting, DimsEveryOtherActivePartAndClearsBackToTheOwnMaterials) {
    Part("Vena cephalica (r)").SetActive(false);
    highlighter.Highlight(&Part("Humerus (r)"));
    EXPECT_EQ(MaterialsOf("Humerus (r)"), own.at("Humerus (r)"));
    EXPECT_EQ(MaterialsOf("Vena cephalica (r)"), own.at("Vena cephalica (r)"));
    const Materials& dimmed = MaterialsOf("Humerus (l)");
    ASSERT_EQ(dimmed.size(), 2u);
    EXPECT_EQ(dimmed[0]->GetColor(), kWhite);
    EXPECT_NE(dimmed[0], own.at("Humerus (l)")[0]);
    EXPECT_EQ(dimmed[1], materials.dimLight);
    EXPECT_TRUE(highlighter.IsHighlighted(&Part("Humerus (r)")));
    EXPECT_FALSE(highlighter.IsHighlighted(&Part("Humerus (l)")));

    // A part of the registry brings its own dim and tint.
    settings.Set(&UserSettingsData::theme, Theme::Dark);
    ASSERT_EQ(MaterialsOf("Hepar").size(), 2u);
    EXPECT_EQ(MaterialsOf("Hepar")[0]->GetColor(), registry.tint->GetColor());
    EXPECT_EQ(MaterialsOf("Hepar")[1], registry.ownDim);
    EXPECT_EQ(MaterialsOf("Humerus (l)")[1], materials.dimDark);

    // One below the top level dims all of the top level, the one that holds it too.
    SceneObject& child = engine.scene.Create("Caput", &Part("Humerus (r)"));
    highlighter.Highlight(&child);
    EXPECT_EQ(MaterialsOf("Humerus (r)").size(), 2u);

    highlighter.ClearHighlight();
    EXPECT_EQ(MaterialsOfParts(), own);
}

TEST_F(Highlighting, OverlaysOncePerPartAndRedrawsTheSelectionWhenTheStyleChanges) {
    settings.Set(&UserSettingsData::modelWideHighlight, false);
    highlighter.Highlight(&Part("Hepar"));
    highlighter.Highlight(&Part("Hepar"));
    highlighter.Highlight(&Part("Humerus (r)"));
    EXPECT_THAT(MaterialsOf("Hepar"), ElementsAre(own.at("Hepar")[0], materials.overlay));
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.overlay);
    EXPECT_TRUE(highlighter.Unhighlight(&Part("Hepar")));
    EXPECT_FALSE(highlighter.Unhighlight(&Part("Hepar")));
    EXPECT_EQ(MaterialsOf("Hepar"), own.at("Hepar"));

    selection.Add(&Part("Hepar"));
    settings.Set(&UserSettingsData::modelWideHighlight, true);
    EXPECT_EQ(MaterialsOf("Hepar"), own.at("Hepar"));
    EXPECT_EQ(MaterialsOf("Humerus (r)").back(), materials.dimLight);

    SceneObject* const none[] = {nullptr};
    highlighter.HighlightAll(std::span<SceneObject* const>());
    EXPECT_EQ(MaterialsOfParts(), own);
    highlighter.DimAllExcept(none);
    EXPECT_EQ(MaterialsOf("Hepar").back(), materials.dimLight);
    highlighter.ClearHighlight();
    EXPECT_EQ(MaterialsOfParts(), own);
}

TEST_F(Highlighting, LeavesXRayedPartsAloneAndForgetsDestroyedOnes) {
    XRayTool xRay(layers, materials);
    SceneObject* const keep[] = {&Part("Humerus (r)")};
    xRay.Apply(*scene.Root(), keep);
    const Materials xRayed = MaterialsOf("Hepar");
    highlighter.Highlight(&Part("Humerus (r)"));
    EXPECT_EQ(MaterialsOf("Hepar"), xRayed);

    xRay.Revert();
    highlighter.DimAllExcept(keep);
    Part("Humerus (l)").Destroy();
    RunFrames();
    highlighter.ClearHighlight();
    own.erase("Humerus (l)");
    EXPECT_EQ(MaterialsOfParts(), own);
}

} // namespace
} // namespace soma

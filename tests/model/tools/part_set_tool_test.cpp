/*
 * The tests run the isolate and x-ray tools on a loaded body: they snapshot the state of the parts
 * by name, apply a tool with a list of parts to keep, and check that reverting brings the snapshot
 * back. Isolating works on active flags, while x-ray swaps materials through the shared layers and
 * turns colliders off. Applying twice in a row must not lose the state from before the first time.
 * The last test needs no body and checks only how the x-ray material is made.
 */
#include "engine/physics/colliders.h"
#include "model/tools/material_layers.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/tool_materials.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct PartSetTools : ModelFixture {
    PartSetTools() {
        LoadBody();
        RunFrames();
    }

    // Keyed by name, so two parts of the same name would fall into one entry. Only direct children
    // of the root count: an object created under a part after the snapshot does not disturb the
    // comparison.
    std::map<std::string, bool> ActiveStates() const {
        std::map<std::string, bool> states;
        for (const SceneObject* part : scene.ChildObjects())
            states[part->Name()] = part->IsActiveSelf();
        return states;
    }
    // Materials are held by shared pointer, so equal snapshots mean the very same material
    // objects, not ones that merely look alike. Every child visited must have a renderer, since
    // the pointer is used unchecked.
    std::map<std::string, Materials> MaterialsOfParts() const {
        std::map<std::string, Materials> materials;
        for (const SceneObject* part : scene.ChildObjects())
            materials[part->Name()] = part->GetComponent<MeshRenderer>()->GetMaterials();
        return materials;
    }

    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
};

TEST_F(PartSetTools, IsolateKeepsOnlyTheKeptTopLevelPartsAndRevertsToTheFlagsBefore) {
    Part("Hepar").SetActive(false);
    const auto before = ActiveStates();
    // A grandchild of the root: naming it in the kept list must not keep its parent "Humerus (l)"
    // visible.
    SceneObject& child = engine.scene.Create("Child", &Part("Humerus (l)"));
    IsolateTool isolate;
    SceneObject* const first[] = {&Part("Humerus (r)"), &Part("Hepar"), &child};
    isolate.Apply(*scene.Root(), first);
    EXPECT_TRUE(Part("Humerus (r)").IsActiveSelf());
    // A kept part that was hidden stays hidden, and a grandchild keeps nothing.
    EXPECT_FALSE(Part("Hepar").IsActiveSelf());
    EXPECT_FALSE(Part("Humerus (l)").IsActiveSelf());

    SceneObject* const second[] = {&Part("Humerus (l)")};
    // Applied again without a revert. "Humerus (l)", hidden by the first call, has to come back,
    // and the revert below must still return to the flags before the first call, with "Hepar"
    // hidden.
    isolate.Apply(*scene.Root(), second);
    EXPECT_FALSE(Part("Humerus (r)").IsActiveSelf());
    EXPECT_TRUE(Part("Humerus (l)").IsActiveSelf());
    isolate.Revert();
    EXPECT_EQ(ActiveStates(), before);
}

TEST_F(PartSetTools, XRayDrawsTheRestThroughOneMaterialAndGivesBackMaterialsAndColliders) {
    SceneObject& humerus = Part("Humerus (r)");
    SceneObject& hidden = Part("Hepar");
    hidden.SetActive(false);
    SceneObject& child = engine.scene.Create("Child", &humerus);
    // The child is inactive but its collider is enabled, so the tool has to reach colliders below
    // inactive objects too and later give back exactly this setting.
    child.SetActive(false);
    Collider& childCollider = child.AddComponent<SphereCollider>(Vec3(0), 0.01f);
    childCollider.SetEnabled(true);
    // A renderer without materials still gets one x-ray material, and the revert must leave it
    // empty again.
    humerus.GetComponent<MeshRenderer>()->SetMaterials({});
    const auto before = MaterialsOfParts();

    XRayTool xRay(layers, materials);
    SceneObject* const keep[] = {&Part("Humerus (l)")};
    xRay.Apply(*scene.Root(), keep);
    // The second call meets parts that are already under x-ray. Were their state recorded afresh
    // here, the revert would give back x-ray materials and disabled colliders.
    xRay.Apply(*scene.Root(), keep);

    const Materials& xRayed = humerus.GetComponent<MeshRenderer>()->GetMaterials();
    ASSERT_EQ(xRayed.size(), 1u);
    EXPECT_EQ(xRayed[0]->blending, Blending::Transparent);
    EXPECT_FLOAT_EQ(xRayed[0]->GetColor().a, materials.xRayOpacity);
    EXPECT_EQ(Part("Musculus biceps (r)").GetComponent<MeshRenderer>()->GetMaterials()[0], xRayed[0]);
    EXPECT_FALSE(humerus.GetComponent<Collider>()->IsEnabled());
    EXPECT_FALSE(childCollider.IsEnabled());
    EXPECT_TRUE(XRayTool::IsXRayed(humerus));
    EXPECT_FALSE(XRayTool::IsXRayed(Part("Humerus (l)")));
    // A part that was hidden beforehand is passed over and keeps its own materials.
    EXPECT_FALSE(XRayTool::IsXRayed(hidden));
    EXPECT_EQ(hidden.GetComponent<MeshRenderer>()->GetMaterials(), before.at("Hepar"));
    // Told of the scene as a whole, as its parts under x-ray are hidden and shown again.
    EXPECT_TRUE(XRayTool::AnyXRayed(engine.scene));
    for (SceneObject* part : scene.Root()->Children())
        part->SetActive(false);
    EXPECT_FALSE(XRayTool::AnyXRayed(engine.scene));
    // Shows everything again except the part that was hidden at the start, so the revert is
    // checked from the same flags as before.
    for (SceneObject* part : scene.Root()->Children())
        part->SetActive(part != &hidden);
    EXPECT_TRUE(XRayTool::AnyXRayed(engine.scene));

    xRay.Revert();
    EXPECT_EQ(MaterialsOfParts(), before);
    EXPECT_TRUE(humerus.GetComponent<Collider>()->IsEnabled());
    EXPECT_TRUE(childCollider.IsEnabled());
    EXPECT_FALSE(XRayTool::IsXRayed(humerus));
    EXPECT_FALSE(XRayTool::AnyXRayed(engine.scene));
}

TEST(XRayOpacity, IsClampedAndOnlyTheTemplatesAlphaChanges) {
    MaterialLayers layers;
    // The settings 1.7 and -0.2 end as alphas 1 and 0, and 0.3 passes unchanged. In each case the
    // template's own alpha of 0.9 is replaced and its red, green and blue stay.
    for (const auto& [setting, alpha] : {std::pair(1.7f, 1.0f), std::pair(-0.2f, 0.0f), std::pair(0.3f, 0.3f)}) {
        ToolMaterials materials = ToolMaterials::Plain();
        materials.xRay = std::make_shared<Material>("glass", Color{0.2f, 0.4f, 0.6f, 0.9f});
        materials.xRayOpacity = setting;
        XRayTool xRay(layers, materials);
        const Material& made = *xRay.XRayMaterial();
        EXPECT_EQ(made.GetColor(), (Color{0.2f, 0.4f, 0.6f, alpha})) << setting;
        EXPECT_EQ(made.blending, Blending::Transparent);
        // Asking again gives the same object, so parts can share it.
        EXPECT_EQ(xRay.XRayMaterial().get(), &made);
    }
}

} // namespace
} // namespace soma

/*
 * Builds pivot groups from a few named scene objects and checks how a LayerRegistry finds the
 * counterparts of the first half, answers loosely written keys and makes mirrored proxies.
 * Registry() replaces the fixture's registry with one built from the given groups, and the tests
 * then look names up in it. The last test instead reads the groups from the assets when the
 * registry is constructed.
 */
#include "engine/render/camera.h"
#include "model/layers/layer_registry.h"
#include "services/log/log_service.h"
#include "services/records/current_model_key.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

struct LayerRegistryTest : EngineFixture {
    SceneObject& Pivot(std::string name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& pivot = engine.scene.Create(std::move(name), parent);
        pivot.SetPosition(position);
        return pivot;
    }
    std::vector<std::string> Names(const std::vector<SceneObject*>& group) {
        std::vector<std::string> names;
        for (const SceneObject* member : group)
            names.push_back(member->Name());
        return names;
    }
    // Over groups of the test's own; the assets' pivots are not asked for.
    LayerRegistry& Registry(const PivotGroups& groups, SceneObject* centre = nullptr) {
        // The earlier registry is destroyed here, so a reference from a previous call must not be
        // used after the next one.
        registry = std::make_unique<LayerRegistry>(engine.scene, log, Resources({folder / "nothing"}));
        registry->Build(groups, centre);
        return *registry;
    }

    // Declared before the registry that is given it, so that the registry is destroyed first.
    ConsoleLogger log;
    std::unique_ptr<LayerRegistry> registry;
};

TEST_F(LayerRegistryTest, CompletesTheSecondHalfFromTheSceneAndAnswersByAnyFormOfTheKey) {
    SceneObject& shoulder = Pivot("Shoulder (r)", {-0.2f, 1.4f, 0});
    SceneObject& elbow = Pivot("Elbow_R", {-0.3f, 1.1f, 0});
    // The name carries no side, so no counterpart can be found: the arm has three pivots in its
    // first half and two in its second.
    SceneObject& lonely = Pivot("Wrist", {-0.3f, 0.8f, 0});
    // A decoy. The mirror image of the right shoulder lies at x = 0.2, y = 1.4, where the next
    // object stands; this one matches by name too but lies far off at x = 5.
    Pivot("Shoulder (L)", {5, 0, 0});
    Pivot("shoulder  (l)", {0.2f, 1.4f, 0}).SetActive(false);
    Pivot("Elbow_l", {0.3f, 1.1f, 0});
    SceneObject& knee = Pivot("Knee (r)", {-0.1f, 0.5f, 0});
    SceneObject& head = Pivot("Head", {0, 1.6f, 0});
    const LayerRegistry& registry =
        Registry({.head = {&head, nullptr}, .armFirst = {&shoulder, &elbow, &lonely}, .legFirst = {&knee}});

    // The nearer of two counterparts, inactive or not.
    EXPECT_THAT(Names(registry.Lookup("arm(l)")), ElementsAre("shoulder  (l)", "Elbow_l"));
    EXPECT_THAT(Names(registry.Lookup(" ARM(R) ")), ElementsAre("Shoulder (r)", "Elbow_R", "Wrist"));
    EXPECT_EQ(registry.Lookup("arm").size(), 5u);
    // An underscore parts words, and the first word names the group.
    EXPECT_EQ(registry.Lookup("Arm__(r)").size(), 5u);
    // Without counterparts the second half is the first.
    EXPECT_THAT(Names(registry.Lookup("leg(l)")), ElementsAre("Knee (r)"));
    EXPECT_THAT(Names(registry.Lookup("head(r)")), ElementsAre("Head"));
    EXPECT_THAT(Names(registry.Lookup("head  and more words")), ElementsAre("Head"));
    // The groups hold seven different pivots: one head, five of the arms and one knee. Eight means
    // that the knee is counted twice, once for each leg.
    EXPECT_EQ(registry.Lookup("Body(r)").size(), 8u);
    EXPECT_EQ(registry.Lookup("body_full_of_words").size(), 8u);
    // Here an unknown region yields nothing; it does not fall back to the body as
    // LayerKeys::ToTableKey does.
    EXPECT_THAT(registry.Lookup("neck"), IsEmpty());
    EXPECT_THAT(registry.Lookup(""), IsEmpty());

    // Names are turned from right to left only. The form of the side mark is kept, outer spaces
    // go, and a name that is already left or blank gives an empty string.
    EXPECT_EQ(LayerRegistry::MirrorName(" Knee (R) "), "Knee (l)");
    EXPECT_EQ(LayerRegistry::MirrorName("Knee.r"), "Knee.l");
    EXPECT_EQ(LayerRegistry::MirrorName("Knee (l)"), "");
    EXPECT_EQ(LayerRegistry::MirrorName("   "), "");
}

TEST_F(LayerRegistryTest, MirrorsProxiesAcrossTheCentreAndRemovesThemWithItself) {
    SceneObject& centre = Pivot("Centre", {1, 0, 0});
    SceneObject& hip = Pivot("Hip (r)", {0.5f, 0.9f, 0.2f});
    Handle<SceneObject> proxy;
    SceneObject* const group[] = {&hip, nullptr};
    const std::vector<SceneObject*> proxies = Registry({}, &centre).CreateMirrorProxies(group, "leg");
    ASSERT_EQ(proxies.size(), 1u);
    // Mirrored in x about the centre: 2 * 1 - 0.5 = 1.5, while y and z stay. The null entry of the
    // group made no proxy.
    EXPECT_EQ(proxies[0]->Position(), Vec3(1.5f, 0.9f, 0.2f));
    // The handle turns null once its object is gone, which the raw pointer in the list cannot
    // show.
    proxy = proxies[0];
    registry.reset();
    RunFrames();
    EXPECT_EQ(proxy, nullptr);
}

TEST_F(LayerRegistryTest, ThePivotSourceTakesTheMemberNearestTheCentreOfTheView) {
    // Nearer to the eye but further off its axis: 0.5 aside at depth 1, against 0.2 aside at depth
    // 10 for the other. Choosing by plain distance would return the wrong pivot.
    SceneObject& near = Pivot("Near", {0.5f, 0, 1});
    SceneObject& ahead = Pivot("Ahead", {0.2f, 0, 10});
    const LayerRegistry& registry = Registry({.trunk = {&near, &ahead}});
    SceneObject& eye = engine.scene.Create("Eye");
    eye.AddComponent<Camera>();
    CurrentModelKey key;
    LayerPivotSource source(registry, engine.scene, key);
    // No key is set yet, and Lookup("") is empty, so the source itself must treat a missing key as
    // more than an unknown region.
    EXPECT_TRUE(source.IsAvailable());
    key.SetShortKey("trunk");
    EXPECT_EQ(source.GetPivot(), &ahead);
    key.SetShortKey("arm(r)");
    // The key is valid, but this registry was given trunk pivots only.
    EXPECT_FALSE(source.IsAvailable());
    EXPECT_EQ(source.GetPivot(), nullptr);
}

TEST_F(LayerRegistryTest, PlacesThePivotsOfTheAssetsOnBothSides) {
    const LayerRegistry shipped(engine.scene, log, Resources({SourceFolder() / "assets"}));
    for (const char* key : {"head", "trunk", "arm(r)", "arm(l)", "leg(r)", "leg(l)"})
        EXPECT_THAT(shipped.Lookup(key), Not(IsEmpty())) << key;
    for (const SceneObject* pivot : shipped.Lookup("arm(l)"))
        EXPECT_GT(pivot->Position().x, 0) << pivot->Name();
    // Must be asked before the next registry is made, since that one adds the warning expected
    // below.
    EXPECT_THAT(warnings, IsEmpty());
    // Without them the groups are empty, after a warning.
    Registry({});
    EXPECT_THAT(registry->Lookup("body"), IsEmpty());
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("pivot_groups.json")));
}

} // namespace
} // namespace soma

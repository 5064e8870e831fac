/*
 * Exercises loading parts by name, applying a visible set and undoing visibility changes, all on
 * scene objects placed below one model root. The fixture writes a package with two parts and hands
 * the root to the model scene. Each test then adds objects below that root and checks what the
 * loader, the scene or the history makes of them.
 */
#include "content/model/model_scene.h"
#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"

namespace soma {
namespace {

using namespace testing;

struct ModelParts : EngineFixture {
    ModelParts() {
        const PackageWriter::Part parts[] = {{{"Humerus (r)", Ball({}, 0.1f, 4)}, {"bone_arm_right"}},
                                             {{"Radius (r)", Ball({}, 0.1f, 4)}, {"bone_arm_right"}}};
        writer.AddModel("arm.glb", parts);
        writer.WriteCatalogue();
        scene.SetRoot(&root);
    }

    // Members are built in this order: the prefab loader takes the cache, and the item loader
    // takes cache, prefab loader and scene, so each must be declared after what it refers to.
    SceneObject& root = engine.scene.Create(std::string(kModelRootName));
    ModelScene scene;
    PrefabCache cache;
    PrefabLoader prefabs{cache, engine.packages};
    PartItemLoader items{cache, prefabs, scene};
};

TEST_F(ModelParts, OneLoadServesEveryoneWhoAsksMeanwhile) {
    // Both requests start before either is awaited. The second therefore joins the first load and
    // reports Loaded, with the same prefab; only a request made after the load has ended reports
    // Cached.
    Task<LoadedItem> first = items.LoadItemAsync("Humerus (r)", {});
    Task<LoadedItem> second = items.LoadItemAsync("Humerus (r)", {});
    const LoadedItem a = Await(first);
    const LoadedItem b = Await(second);
    EXPECT_EQ(a.kind, LoadedItem::Kind::Loaded);
    EXPECT_EQ(b.kind, LoadedItem::Kind::Loaded);
    EXPECT_EQ(a.prefab, b.prefab);
    EXPECT_EQ(Await(items.LoadItemAsync("Humerus (r)", {})).kind, LoadedItem::Kind::Cached);

    // A part that is in the model already is shown again, however deep it lies.
    SceneObject& group = engine.scene.Create("group", &root);
    // The clone lies below a group, not directly below the root, so a search of the root's own
    // children would miss it.
    SceneObject& radius = engine.scene.Clone(Await(items.LoadItemAsync("Radius (r)", {})).prefab->Pattern(), &group);
    const LoadedItem again = Await(items.LoadItemAsync("Radius (r)", {}));
    EXPECT_EQ(again.kind, LoadedItem::Kind::InScene);
    EXPECT_EQ(again.part.Get(), &radius);

    // Asking twice checks that a failed request leaves nothing behind that would change the next
    // answer.
    EXPECT_THROW(Await(items.LoadItemAsync("Ulna (r)", {})), UnknownKeyError);
    EXPECT_THROW(Await(items.LoadItemAsync("Ulna (r)", {})), UnknownKeyError);
}

TEST_F(ModelParts, AVisibleSetShowsOnlyTheRegisteredPartsItNames) {
    SceneObject& humerus = engine.scene.Create("Humerus (r)", &root);
    SceneObject& radius = engine.scene.Create("Radius (r)", &root);
    SceneObject& other = engine.scene.Create("Other", &root);
    scene.Parts().Register("Humerus (r)", &humerus);
    scene.Parts().Register("Radius (r)", &radius);
    // An object registered under an empty name is not governed by the set: it stays active
    // although the set does not name it.
    scene.Parts().Register("", &other);
    scene.ApplyVisibleSet(PartSetSnapshot(clock.UtcNow(), "", {"Radius (r)"}, {}));
    EXPECT_FALSE(humerus.IsActiveSelf());
    EXPECT_TRUE(radius.IsActiveSelf());
    EXPECT_TRUE(other.IsActiveSelf());
    EXPECT_THAT(scene.VisibleSet()->visibleNames, ElementsAre("Radius (r)"));
}

TEST_F(ModelParts, UndoGoesBackOneStepButNeverPastTheFirst) {
    PartStateHistory history(engine.scene, engine.loop);
    SceneObject& humerus = engine.scene.Create("Humerus (r)", &root);
    humerus.AddComponent<PartInfo>(nullptr);
    SceneObject& nested = engine.scene.Create("nested", &humerus);
    nested.AddComponent<PartInfo>(nullptr);

    // With nothing captured yet, undo gives an empty snapshot.
    EXPECT_EQ(history.Undo().states.size(), 0u);
    history.CaptureCurrent();
    // The two states are those of the humerus and the nested part.
    EXPECT_EQ(history.CurrentSnapshot().states.size(), 2u);
    humerus.SetActive(false);
    history.CaptureCurrent();
    // Undo drops the second capture and applies the first, in which the humerus was active. The
    // next undo finds one snapshot left, applies it again and keeps it.
    EXPECT_EQ(history.Undo().states.size(), 2u);
    EXPECT_TRUE(humerus.IsActiveSelf());
    EXPECT_EQ(history.SnapshotCount(), 1);
    EXPECT_EQ(history.Undo().states.size(), 2u);
    EXPECT_EQ(history.SnapshotCount(), 1);

    // What came after the capture, and a part below a part, are hidden by applying it.
    SceneObject& late = engine.scene.Create("late", &root);
    late.AddComponent<PartInfo>(nullptr);
    // Without a PartInfo this object is no part, so restoring leaves it as it is.
    SceneObject& plain = engine.scene.Create("plain", &root);
    history.Restore(history.CurrentSnapshot());
    EXPECT_FALSE(late.IsActiveSelf());
    EXPECT_FALSE(nested.IsActiveSelf());
    EXPECT_TRUE(plain.IsActiveSelf());
}

} // namespace
} // namespace soma

/*
 * Writes small packages to a folder and takes them through the stages of loading a model. A key
 * expands into specifications, the labelled loader turns those into items, the assembler makes
 * copies of them or reuses parts already in the model, and the pruner removes what the new model
 * does not hold. The later fixture puts a ModelLoader on top, which runs these stages together
 * with the history and the current key. Copies join and old parts leave across frames, so many
 * checks first await a task or run frames.
 */
#include "content/catalogues/structure_catalog.h"
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_assembly.h"
#include "content/model/model_loader.h"
#include "content/model/part_info.h"
#include "engine/render/render_world.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"
#include "tests/support/services/table_texts.h"

namespace soma {
namespace {

using namespace testing;

struct MemorySettingsStore : ISettingsStore {
    bool HasChosenTheme() const override { return false; }
    Task<UserSettingsData> LoadAsync() override { return CompletedTask(data); }
    Task<> SaveAsync(const UserSettingsData& saved) override {
        data = saved;
        return CompletedTask();
    }
    UserSettingsData data;
};

TEST(ModelKeys, ExpandIntoTheSpecificationsOfTheirPackages) {
    const ModelKeyExpander expander;
    // A region with sides and none named gives both, right first. Repeats fold between
    // specifications joined by a plus, but not within one: "bone_bone_head" stays double.
    // "artery_body" spreads over the regions, with sides just for arm and leg. In the last case
    // the bracketed side is cut off and the blank before it stays.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"bone", {"bone"}},
        {"bone(l)", {"bone:left"}},
        {"bone_arm", {"bone_arm:right", "bone_arm:left"}},
        {"bone_cartilage_arm(r)", {"bone_arm:right", "cartilage_arm:right"}},
        {"vein_head(l)", {"vein_head:left"}},
        {"bone_bone_head", {"bone_head", "bone_head"}},
        {"bone_head+bone_head + vein_leg(r)", {"bone_head", "vein_leg:right"}},
        {"skull_detail", {"skull_detail"}},
        {"artery_body",
         {"artery_arm:right", "artery_arm:left", "artery_head", "artery_leg:right", "artery_leg:left", "artery_trunk",
          "artery_neck"}},
        {"Humerus (r)", {"Humerus :right"}},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(expander.ExpandSpec(key), expected) << key;
}

struct ModelLoading : EngineFixture {
    ModelLoading() {
        // Builds a part from a name, a small ball as its mesh and the labels it is found under.
        const auto ball = [](const char* name, std::vector<std::string> labels) {
            return PackageWriter::Part{{name, Ball({}, 0.05f, 3)}, std::move(labels)};
        };
        // The right humerus alone has a label for its side, and nothing is labelled for the left.
        // The fallback tests depend on this imbalance: asking for the left has to go through
        // "bone_arm" and leave out the right one.
        const PackageWriter::Part arm[] = {ball("Humerus (r)", {"bone_arm_right", "bone_arm"}),
                                           ball("Humerus (l)", {"bone_arm"}), ball("Scapula", {"bone_arm"})};
        writer.AddModel("arm.glb", arm);
        // Written after the model is added, so that the catalogue includes it; a test that adds
        // another model has to write it again.
        writer.WriteCatalogue();
    }

    // Holds a record for the right humerus alone. The left can borrow it as its mirror, while the
    // scapula has none to find.
    const StructureCatalog catalogue{
        R"json({"entries": [{"name": "Humerus (r)", "names": {"defaultText": "Плечевая кость"}}]})json",
        R"json({"entries": [{"name": "Humerus (r)", "categories": "bone", "kinds": "arm"}]})json", ""};
    // The members below are built from those above them, so their order matters.
    ModelScene scene;
    PrefabCache cache;
    PrefabLoader prefabs{cache, engine.packages};
    PartItemLoader items{cache, prefabs, scene};
    ModelAssembler assembler{catalogue, scene, engine.scene, &engine.compositor};
    ConsoleLogger log;
    TableTexts progressTexts;
    LabelledAssetLoader loader{items, log, engine.packages, &progressTexts};

    std::vector<std::string> Names(const std::vector<LoadedItem>& loaded) {
        std::vector<std::string> names;
        // An item carries either a prefab still to be copied or a part already in the model, so
        // the name has to come from whichever is set.
        for (const LoadedItem& item : loaded)
            names.push_back(item.prefab ? item.prefab->Pattern().Name() : item.part->Name());
        return names;
    }
};

TEST_F(ModelLoading, ASideFallsBackToItsLabelWithoutTheOtherSide) {
    std::vector<std::string> texts;
    progressTexts.SetLanguage("ru");
    // The right side has its own label. The left has none and falls back to "bone_arm" without the
    // right humerus, which gives the left one and the scapula. The unknown label adds no item,
    // just a warning.
    const auto loaded = Await(loader.LoadAllAsync({"bone_arm:right", "bone_arm:left", "nothing"}, {},
                                                  [&](const std::string& text) { texts.push_back(text); }, {}));
    EXPECT_THAT(Names(loaded), ElementsAre("Humerus (r)", "Humerus (l)", "Scapula"));
    // The total counts the specifications asked for, including the one that finds nothing, and not
    // the parts that arrive.
    EXPECT_EQ(texts.front(), "Загрузка 0 из 3");
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("'nothing'")));
    EXPECT_TRUE(Await(loader.AreLoadedAsync({"bone_arm:left"}, {})));
    EXPECT_FALSE(Await(loader.AreLoadedAsync({"nothing"}, {})));

    EXPECT_THAT(Names(Await(loader.LoadLabelAsync("bone_arm:left", {}, {}))), ElementsAre("Humerus (l)", "Scapula"));
    // An unknown label is no failure: the load completes with an empty list, unlike the unreadable
    // package in the next test.
    EXPECT_THAT(Await(loader.LoadAllAsync({"nothing"}, {}, {}, {})), IsEmpty());
}

TEST_F(ModelLoading, ALoadOfWhichNothingArrivedFails) {
    // Cuts the package short after the catalogue was written, so the label is still known but its
    // content cannot be read.
    std::filesystem::resize_file(folder / "content/arm.glb", 10);
    EXPECT_THROW(Await(loader.LoadAllAsync({"bone_arm:right"}, {}, {}, {})), PackageError);
    EXPECT_FALSE(Await(loader.AreLoadedAsync({"bone_arm:right"}, {})));
}

TEST_F(ModelLoading, APartInTheModelWinsOverACopyAndCarriesItsRecord) {
    SceneObject& root = *scene.Root();
    // Has the same name as a part about to be loaded and is switched off. It must be reused and
    // switched on again, not joined by a second copy.
    SceneObject& old = engine.scene.Create("Humerus (r)", &root);
    old.SetActive(false);
    SceneObject& gone = engine.scene.Create("Gone", &root);
    const auto parts = Await(assembler.InstantiateAsync(Await(loader.LoadLabelAsync("bone_arm", {}, {})), {}));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], &old);
    EXPECT_TRUE(old.IsActiveSelf());
    // The left one has no record of its own, and takes that of the right.
    EXPECT_EQ(parts[1]->GetComponent<PartInfo>()->Record()->name, "Humerus (r)");
    // The scapula has no record, and it gets no component at all rather than one with an empty
    // record.
    EXPECT_EQ(parts[2]->GetComponent<PartInfo>(), nullptr);

    ModelPruner pruner(scene, nullptr);
    // Removes the children of the root that are not in the list. "Gone" was never among the loaded
    // parts, so three children are left once frames have run.
    pruner.Prune(parts);
    RunFrames();
    EXPECT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(root.FindChild("Gone"), nullptr);
    (void)gone;
}

// The loads of the largest packages start first; what they bring keeps the order that was asked for.
TEST_F(ModelLoading, ItemsKeepTheOrderAskedForWhateverTheSizeOfTheirPackages) {
    // Larger balls with a finer mesh than those of the arm, meant to make this the bigger package
    // of the two.
    const PackageWriter::Part leg[] = {{{"Femur (r)", Ball({}, 0.2f, 24)}, {"bone_leg"}},
                                       {{"Patella (r)", Ball({}, 0.1f, 12)}, {"bone_leg"}}};
    writer.AddModel("leg.glb", leg);
    writer.WriteCatalogue();
    // The leg is asked for in the middle, so its parts must come out in the middle even if its
    // package starts loading first.
    const auto loaded = Await(loader.LoadAllAsync({"bone_arm:right", "bone_leg", "bone_arm:left"}, {}, {}, {}));
    EXPECT_THAT(Names(loaded), ElementsAre("Humerus (r)", "Femur (r)", "Patella (r)", "Humerus (l)", "Scapula"));
}

// New copies join the model a frame after they are made, so that the frame that makes a whole body does not draw it
// too; a load cancelled meanwhile leaves none behind.
TEST_F(ModelLoading, NewCopiesJoinTheModelAFrameLaterOrNotAtAll) {
    SceneObject& root = *scene.Root();
    const std::vector<LoadedItem> items = Await(loader.LoadLabelAsync("bone_arm", {}, {}));
    // Counts the renderers registered with the scene's render world, which shows whether copies
    // already take part in drawing, something the child count alone would not tell.
    const auto renderers = [&] { return engine.scene.Shared<RenderWorld>().renderers.size(); };
    const std::size_t before = renderers();

    CancellationSource cancelled;
    const Task<std::vector<SceneObject*>> dropped = assembler.InstantiateAsync(items, cancelled.Token());
    // The copies are already being made here, yet neither the root nor the render world may show
    // them before a frame has passed.
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(renderers(), before);
    // Has to come before any frame runs, or the copies would have joined the model already.
    cancelled.Cancel();
    RunFrames();
    EXPECT_TRUE(dropped.IsCancelled());
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(renderers(), before);
    // Includes inactive objects, so a copy left hidden outside the model would be found too.
    EXPECT_EQ(engine.scene.Find("Scapula", Inactive::Include), nullptr);

    const Task<std::vector<SceneObject*>> joining = assembler.InstantiateAsync(items, {});
    EXPECT_FALSE(joining.IsDone());
    EXPECT_EQ(renderers(), before);
    const std::vector<SceneObject*> parts = Await(joining);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(renderers(), before + 3);
    for (const SceneObject* part : parts)
        EXPECT_EQ(part->Parent(), &root);
    // Joining also files the parts by name, and the entry is the very object that was returned.
    EXPECT_EQ(scene.Parts().Find("Scapula"), parts[2]);
}

// A load whose copies are on their way holds up the next, which then finds them in the model.
TEST_F(ModelLoading, TwoLoadsAtOnceMakeOneCopyOfEachPart) {
    const std::vector<LoadedItem> items = Await(loader.LoadLabelAsync("bone_arm", {}, {}));
    const Task<std::vector<SceneObject*>> first = assembler.InstantiateAsync(items, {});
    const Task<std::vector<SceneObject*>> second = assembler.InstantiateAsync(items, {});
    // The lists hold pointers, so equal lists mean the same objects. Two separate sets of copies
    // would differ here and leave six children instead of three.
    EXPECT_EQ(Await(second), Await(first));
    EXPECT_EQ(scene.Root()->ChildCount(), 3u);
}

// Adds a complete ModelLoader to the packages and stages of the base fixture. Every load leaves
// the camera's focus out, and the history is reset unless a test says otherwise.
struct Loader : ModelLoading {
    std::vector<std::string> Children() {
        std::vector<std::string> names;
        for (const SceneObject* child : scene.Root()->Children())
            names.push_back(child->Name());
        return names;
    }
    Task<> Load(std::string key, bool resetHistory = true) {
        return model.LoadAsync({.key = std::move(key), .focusAfterLoad = false, .resetHistory = resetHistory}, {});
    }

    TableTexts texts;
    CurrentModelKey currentKey;
    ModelKeyExpander expander;
    ModelPruner pruner{scene, nullptr};
    PartStateHistory history{engine.scene, engine.loop};
    // Takes references to the members above, and so has to be declared after them.
    ModelLoader model{log, loader, assembler, history, currentKey, pruner, expander, texts, nullptr, nullptr};
};

TEST_F(Loader, AModelReplacesTheOneBeforeAndKeepsItsHistoryIfAsked) {
    std::vector<float> progress;
    std::vector<std::string> statuses;
    std::vector<std::string> loaded;
    Connections watching;
    // Connected before the first load, because the first progress value and the statuses on the
    // way are checked as well.
    watching += model.progressChanged.Connect([&](float value) { progress.push_back(value); });
    watching += model.statusChanged.Connect([&](const std::string& status) { statuses.push_back(status); });
    watching += model.modelLoaded.Connect([&](const ModelLoadResult& result) { loaded.push_back(result.key); });
    Await(Load("bone_arm(r)"));
    EXPECT_THAT(Children(), ElementsAre("Humerus (r)"));
    // The loaded parts are found by name, as the spoken names of the loaded layers look for them.
    ASSERT_NE(scene.Parts().Find("Humerus (r)"), nullptr);
    EXPECT_EQ(scene.Parts().Find("Humerus (r)")->Name(), "Humerus (r)");
    EXPECT_EQ(currentKey.ShortKey(), "arm(r)");
    // The first load resets the history and leaves one snapshot. The second asks to keep it, so
    // its snapshot comes on top and makes two.
    EXPECT_EQ(history.SnapshotCount(), 1);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 1);
    EXPECT_THAT(statuses, Contains("Loading the model"));
    // The last status is empty, so a display that follows the signal is cleared when the load
    // ends.
    EXPECT_EQ(statuses.back(), "");

    Await(Load("bone_arm(l)", false));
    RunFrames();
    // No package has the left side alone, so the label's parts come without those of the right.
    EXPECT_THAT(Children(), ElementsAre("Humerus (l)", "Scapula"));
    EXPECT_EQ(currentKey.PreviousKey(), "bone_arm(r)");
    EXPECT_EQ(history.SnapshotCount(), 2);
    EXPECT_THAT(loaded, ElementsAre("bone_arm(r)", "bone_arm(l)"));
}

TEST_F(Loader, AKeyWithNothingBehindItFailsAndLeavesTheModel) {
    Await(Load("bone_arm(r)"));
    // The key expands to a right and a left specification, and no package has either. The labelled
    // loader alone would give an empty list, but a model without parts has to be reported as an
    // error.
    EXPECT_THROW(Await(Load("vein_leg")), EmptyModelError);
    RunFrames();
    // The old model must still be there after the failure, so its parts may not be removed before
    // the new ones have arrived.
    EXPECT_THAT(Children(), ElementsAre("Humerus (r)"));
    EXPECT_EQ(currentKey.PreviousKey(), "bone_arm(r)");
    EXPECT_THAT(errors, Contains(HasSubstr("'vein_leg' did not load")));
}

TEST_F(Loader, ACancelledLoadEndsQuietlyAndLeavesTheModel) {
    Await(Load("bone_arm(r)"));
    CancellationSource cancel;
    const Task<> load =
        model.LoadAsync({.key = "bone_arm", .focusAfterLoad = false, .resetHistory = true}, cancel.Token());
    // The cancel is only worth testing while the load is under way; had it finished already, the
    // checks below would prove nothing.
    ASSERT_TRUE(load.IsRunning());
    cancel.Cancel();
    RunFrames();
    ASSERT_TRUE(load.IsDone());
    EXPECT_TRUE(load.IsCancelled());
    bool caughtAsFailure = false;
    // The order of the handlers is the point: a cancellation type derived from std::exception
    // would land in the first one and set the flag. Code that catches ordinary failures must not
    // take a cancelled load for one.
    try {
        load.Result();
    } catch (const std::exception&) {
        caughtAsFailure = true;
    } catch (const OperationCancelled&) {
    }
    EXPECT_FALSE(caughtAsFailure);
    EXPECT_THAT(Children(), ElementsAre("Humerus (r)"));
    // A cancelled load logs no error, unlike a key with nothing behind it.
    EXPECT_THAT(errors, IsEmpty());
}

} // namespace
} // namespace soma

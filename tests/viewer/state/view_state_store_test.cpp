/*
 * Checks that the viewer's state, its model key, camera pose and selected part, is written to the
 * preferences as JSON, read back and applied. A stub stands for the viewer and several of its
 * services at once, but holds a real selection set, so changing the set reaches the store by
 * itself. Saves come from a direct call, a selection change, a tick or the loss of focus, and are
 * counted by watching the stored text. Applying runs the other way, and the stub logs the
 * selection and camera requests it receives in order.
 */
#include "content/model/part_info.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/selection/selection_set.h"
#include "viewer/state/view_state_store.h"

namespace soma {
namespace {

using namespace testing;

// Throws instead of returning a dummy, so a store that reaches for another service fails the test.
// The attribute lets the getters below end without returning the reference they promise.
[[noreturn]] void Unused() {
    throw std::logic_error("not part of this test");
}

// The three groups the store uses, over a real selection set and a camera that only holds a pose.
struct Viewer final : IViewerContext,
                      IViewerSelectionServices,
                      IViewerModelServices,
                      ISelectionController,
                      ICameraController {
    bool IsReady() const override { return ready; }
    const IViewerLoadingServices& Loading() const override { Unused(); }
    const IViewerSelectionServices& Selection() const override { return *this; }
    const IViewerFocusServices& Focus() const override { Unused(); }
    const IViewerLayerServices& Layers() const override { Unused(); }
    const IViewerToolServices& Tools() const override { Unused(); }
    const IViewerAnnotationServices& Annotations() const override { Unused(); }
    const IViewerCameraServices& Camera() const override { return cameraGroup; }
    const IViewerModelServices& Model() const override { return *this; }

    // The getter is const but the controller it hands out is not. Casting const away is well
    // defined because the fixture's viewer is itself not const.
    ISelectionController& Controller() const override { return const_cast<Viewer&>(*this); }
    ISelectionSet& Set() const override { return set; }
    IPickingSwitch& PickingSwitch() const override { Unused(); }
    IMultiSelectMode& MultiSelect() const override { Unused(); }

    ICurrentModelKey& ModelKey() const override { return key; }
    IModelScene& Scene() const override { return scene; }

    // Stays empty even with parts in the set, so the stored part name has to come from Set().
    std::vector<SceneObject*> Selected() const override { return {}; }
    void ClearSelection() override { set.Clear(); }
    void SelectAll(std::span<SceneObject* const>) override {}
    // Works through the real set, so applying a record raises the same change as a selection made
    // by hand. The test that applying does not save depends on this.
    void SelectPart(SceneObject* part) override {
        set.Clear();
        set.Add(part);
        log.push_back("select " + part->Name());
    }
    void SelectParts(std::span<SceneObject* const>, bool, bool) override {}
    // Adds without clearing, unlike SelectPart.
    void SelectPartInGroup(SceneObject* part) override {
        set.Add(part);
        log.push_back("select in group " + part->Name());
    }

    void RefreshPivot() override {}
    void SyncGoalToCamera() override {}
    void FocusPoint(Vec3, bool) override {}
    void FocusBounds(const Bounds&, bool) override {}
    // Only records the request; position, rotation and target stay as they were, so a later save
    // would still see the old pose.
    void SetView(const ViewRequest& request) override {
        views.push_back(request);
        log.push_back("view");
    }
    void SetBottomInset(float) override {}
    void SetInsets(float, float) override {}
    void SetViewportInsets(float, float) override {}
    Vec3 Target() const override { return target; }
    Vec3 GoalPosition() const override { return position; }
    Quat GoalRotation() const override { return rotation; }
    Vec3 CameraPosition() const override { return position; }
    Quat CameraRotation() const override { return rotation; }
    void FlyTo(SceneObject*, float) override {}
    void ResetView() override {}

    // A type of its own because Controller() here returns a camera controller, while the selection
    // services declare a Controller() with the same parameters and another return type. One class
    // cannot override both.
    struct CameraGroup final : IViewerCameraServices {
        explicit CameraGroup(ICameraController& camera) : camera(camera) {}
        ICameraController& Controller() const override { return camera; }
        IPivotProvider& PivotProvider() const override { Unused(); }
        const ILayerRegistry& Registry() const override { Unused(); }
        ICameraController& camera;
    } cameraGroup{*this};

    bool ready = true;
    // Mutable, as the const getters above return non-const references to these three.
    mutable SelectionSet set;
    mutable CurrentModelKey key;
    mutable ModelScene scene;
    Vec3 position{0, 1, -3};
    Quat rotation = kNoRotation;
    Vec3 target{0, 1, 0};
    std::vector<ViewRequest> views;
    std::vector<std::string> log;
};

struct StoringViews : EngineFixture {
    StoringViews() {
        // A blank key blocks saving, so the key is set before the store starts.
        viewer.key.SetKey("bone_arm(r)");
        viewer.scene.SetRoot(&root);
        store.Start();
    }

    // Only parts without a given parent are registered with the model; a child can be reached only
    // through its parent. Registration uses the object's name, so "Bone object" is found as
    // "Humerus (r)" only by way of its record. The name is moved in its last use, after Create has
    // had it.
    SceneObject& Part(std::string name, const StructureRecord* record = nullptr, SceneObject* parent = nullptr) {
        SceneObject& part = engine.scene.Create(name, parent ? parent : &root);
        if (record)
            part.AddComponent<PartInfo>(record);
        if (!parent)
            viewer.scene.Parts().Register(std::move(name), &part);
        return part;
    }
    std::optional<ViewStateRecord> Stored() {
        return ParseJson<ViewStateRecord>(engine.preferences.GetString(ViewStateStore::kPreferenceKey));
    }
    // Counts changes of the stored text between calls: two writes without a call in between count
    // once, and writing the same text again does not count.
    int Writes() {
        const std::string now = engine.preferences.GetString(ViewStateStore::kPreferenceKey);
        if (now != lastText) {
            lastText = now;
            ++writes;
        }
        return writes;
    }

    Viewer viewer;
    ConsoleLogger log;
    SceneObject& root = engine.scene.Create("Model");
    // Declared after the viewer and the logger it refers to, so it is destroyed before them.
    ViewStateStore store{viewer, log, engine.preferences, engine.loop, engine.scene};
    StructureRecord humerus{.name = "Humerus (r)"};
    // Empty at first, so a preference that was never set counts as no write.
    std::string lastText;
    int writes = 0;
};

TEST_F(StoringViews, AnUnchangedStateIsWrittenOnceAndASelectionChangeAtOnce) {
    store.Save();
    EXPECT_EQ(Writes(), 1);
    const std::optional<ViewStateRecord> first = Stored();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->modelKey, "bone_arm(r)");
    EXPECT_TRUE(first->hasCamera);
    EXPECT_EQ(first->pivot.y, 1);
    EXPECT_EQ(first->savedAtTicks, ViewStateStore::TicksOf(clock.UtcNow()));
    // The record holds the time of saving, so after this step even a write of the same state would
    // change the text and be counted.
    clock.Advance(1s);
    store.Save();
    EXPECT_EQ(Writes(), 1);

    // Of several selected parts, the newest that still exists is stored, by its record's name.
    SceneObject& bone = Part("Bone object", &humerus);
    SceneObject& gone = Part("Gone");
    viewer.set.Add(&bone);
    // No Save call here: adding to the set is enough.
    EXPECT_EQ(Writes(), 2);
    viewer.set.Add(&gone);
    gone.Destroy();
    RunFrames();
    // A new pose gives the next Save a changed state to write.
    viewer.position.x = 1;
    store.Save();
    EXPECT_EQ(Stored()->partName, "Humerus (r)");
    EXPECT_FALSE(Stored()->isGroup);
}

TEST_F(StoringViews, SavesEveryTwoSecondsAndOnLosingFocusOnly) {
    // Moves the camera before each tick, so there is a change to store each time and only the
    // interval can hold it back. The counts run 0 before two seconds have passed, 1 after 2.1
    // seconds, and still 1 directly afterwards because the wait has begun anew.
    const auto tick = [&] {
        viewer.position.x += 1;
        store.Tick();
        return Writes();
    };
    EXPECT_EQ(tick(), 0);
    RunFor(2.1s);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 1);
    viewer.position.x += 1;
    // Losing focus saves at once, without waiting for the interval; regaining it writes nothing
    // although the camera has moved.
    engine.loop.SetFocused(false);
    EXPECT_EQ(Writes(), 2);
    viewer.position.x += 1;
    engine.loop.SetFocused(true);
    EXPECT_EQ(Writes(), 2);
}

TEST_F(StoringViews, NothingIsSavedWhileNotReadyOrWithoutAModelKey) {
    // Each Save lacks one condition only: first readiness with a good key, then the key with a
    // ready viewer. A key of blanks counts as none.
    viewer.ready = false;
    store.Save();
    viewer.ready = true;
    viewer.key.SetKey(" ");
    store.Save();
    EXPECT_EQ(Writes(), 0);
}

TEST_F(StoringViews, AGroupObjectIsStoredWithItsFirstUntaggedAncestor) {
    SceneObject& bone = Part("Bone object", &humerus);
    SceneObject& outer = Part("Caput", nullptr, &bone);
    outer.SetTag(std::string(kGroupTag));
    SceneObject& pin = Part("Pin", nullptr, &outer);
    pin.SetTag(std::string(kGroupTag));
    // The walk up from the pin passes "Caput", which is tagged too, and stops at the untagged
    // bone. The pin has no record, so its object name is stored, while the bone gives its record's
    // name.
    viewer.set.Add(&pin);
    EXPECT_EQ(Stored()->partName, "Pin");
    EXPECT_TRUE(Stored()->isGroup);
    EXPECT_EQ(Stored()->groupName, "Humerus (r)");

    viewer.set.Clear();
    // Has no ancestor at all, so the group name is stored empty.
    SceneObject& loose = engine.scene.Create("Loose");
    loose.SetTag(std::string(kGroupTag));
    viewer.set.Add(&loose);
    EXPECT_EQ(Stored()->groupName, "");
}

TEST_F(StoringViews, TryLoadReadsWhatWasStoredAndSeedsTheComparison) {
    EXPECT_EQ(store.TryLoad(), std::nullopt);
    engine.preferences.SetString(ViewStateStore::kPreferenceKey, "{not json");
    EXPECT_EQ(store.TryLoad(), std::nullopt);
    // Exactly one warning after two failed loads: a missing preference is silent, unreadable text
    // is not.
    EXPECT_THAT(warnings, ElementsAre(HasSubstr(std::string(ViewStateStore::kLoadFailed))));
    // Valid JSON, but refused because its model key is blank.
    engine.preferences.SetString(ViewStateStore::kPreferenceKey, R"({"modelKey": " ", "hasCamera": true})");
    EXPECT_EQ(store.TryLoad(), std::nullopt);

    store.Save();
    ViewStateStore later{viewer, log, engine.preferences, engine.loop, engine.scene};
    const std::optional<ViewStateRecord> loaded = later.TryLoad();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 1);
    EXPECT_EQ(loaded->position.z, -3);
    // Takes the present text as the first write. The clock then moves on, so if the second store
    // had not taken the loaded state as its last one, its Save would change the text and the count
    // would be 2.
    Writes();
    clock.Advance(5s);
    later.Save();
    EXPECT_EQ(Writes(), 1);
}

TEST_F(StoringViews, ApplySelectsWithoutSavingThenSetsTheCamera) {
    SceneObject& bone = Part("Bone object", &humerus);
    ViewStateRecord record{.modelKey = "bone_arm(r)",
                           .position = {1, 2, 3},
                           .rotation = {0, 1, 0, 0},
                           .pivot = {0, 1, 0},
                           .hasCamera = true,
                           .partName = "HUMERUS (R)"};
    store.Apply(record);
    // The view follows the selection, so the stored pose has the last word over anything selecting
    // does to the camera. The part was found through its record's name without regard to case.
    EXPECT_THAT(viewer.log, ElementsAre("select Bone object", "view"));
    EXPECT_EQ(Writes(), 0);
    const ViewRequest& view = viewer.views.at(0);
    EXPECT_TRUE(view.immediate && view.keepRotation && !view.rawPose);
    EXPECT_EQ(view.pivot, Vec3(0, 1, 0));
    EXPECT_TRUE(viewer.set.Contains(&bone));

    // A missing part selects nothing; an unusable pose leaves the camera alone.
    viewer.log.clear();
    // The first pose fails by its position, the second by a rotation of zero length, the third by
    // an infinite component. The record's camera flag stays set, so it is the values alone that
    // stop the view.
    const std::pair<Float3, Float4> poses[] = {
        {{std::nanf(""), 0, 0}, {0, 0, 0, 1}}, {{1, 2, 3}, {0, 0, 0, 0}}, {{1, 2, 3}, {INFINITY, 0, 0, 1}}};
    for (const auto& [position, rotation] : poses) {
        record.partName = "Nothing";
        record.position = position;
        record.rotation = rotation;
        store.Apply(record);
    }
    EXPECT_THAT(viewer.log, IsEmpty());
}

TEST_F(StoringViews, ApplyFindsAGroupObjectThroughItsOwnerOrFallsBack) {
    SceneObject& bone = Part("Bone object", &humerus);
    SceneObject& pin = Part("Caput", nullptr, &bone);
    pin.SetTag(std::string(kGroupTag));
    // An inactive group object must still be found.
    pin.SetActive(false);
    // The key "k" differs from the viewer's: Apply does not compare keys, so that is left to its
    // caller.
    const ViewStateRecord record{.modelKey = "k", .partName = "caput", .groupName = "Humerus (r)", .isGroup = true};
    store.Apply(record);
    EXPECT_THAT(viewer.log, ElementsAre("select in group Caput"));

    // A group object that is not there: its owner stays selected, and the plain lookup finds nothing more.
    pin.Destroy();
    // Lets the destruction take effect before the lookup runs again.
    RunFrames();
    viewer.log.clear();
    store.Apply(record);
    EXPECT_THAT(viewer.log, ElementsAre("select Bone object"));
}

} // namespace
} // namespace soma

/*
 * Checks what the framing service asks of the camera and of the selection when parts, groups or
 * the whole model are to be brought into view. The service works on a real scene and selection,
 * while a recorder stands in for the camera, the selection controller and the hide mode and logs
 * the calls in order. The double tap tests add the input component on top of the same fixture and
 * count how often the model gets framed. Logged selections do not change the real selection, so a
 * test that needs a selected part adds it by hand.
 */
#include "content/model/part_info.h"
#include "engine/render/renderers.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/framing/double_tap_focus.h"

namespace soma {
namespace {

using namespace testing;

// Records what the framing asks of the camera and of the selection.
struct Recorder final : ICameraController, ISelectionController, ITapToHideMode {
    void RefreshPivot() override {}
    void SyncGoalToCamera() override {}
    void FocusPoint(Vec3, bool) override {}
    // Keeps the box for checks on its numbers and a word in the log for checks on the order of
    // calls.
    void FocusBounds(const Bounds& bounds, bool immediate) override {
        framed.push_back(bounds);
        log.push_back(immediate ? "bounds at once" : "bounds");
    }
    void SetView(const ViewRequest& request) override {
        views.push_back(request);
        log.push_back("view");
    }
    void SetBottomInset(float) override {}
    void SetInsets(float left, float bottom) override { log.push_back(fmt::format("insets {} {}", left, bottom)); }
    void SetViewportInsets(float left, float bottom) override {
        log.push_back(fmt::format("viewport {} {}", left, bottom));
    }
    // The camera's pose is fixed, so no expected value in these tests depends on where a camera
    // stands.
    Vec3 Target() const override { return {}; }
    Vec3 GoalPosition() const override { return {}; }
    Quat GoalRotation() const override { return kNoRotation; }
    Vec3 CameraPosition() const override { return {}; }
    Quat CameraRotation() const override { return kNoRotation; }
    void FlyTo(SceneObject* part, float duration) override {
        log.push_back(fmt::format("fly {} {}", part->Name(), duration));
    }
    void ResetView() override {}

    std::vector<SceneObject*> Selected() const override { return {}; }
    void ClearSelection() override {}
    void SelectAll(std::span<SceneObject* const>) override {}
    void SelectPart(SceneObject* part) override { log.push_back("select " + part->Name()); }
    void SelectParts(std::span<SceneObject* const>, bool, bool) override {}
    void SelectPartInGroup(SceneObject* part) override { log.push_back("select in group " + part->Name()); }

    bool IsEnabled() const override { return false; }
    void Enable() override {}
    void Disable() override {}
    bool Toggle() override { return false; }
    bool TryHide(SceneObject*) override { return false; }
    // Answers true once for each time the flag is set, so only the next query sees a tap as one
    // that hid something.
    bool WasJustHidden(float) override { return std::exchange(justHidden, false); }

    // Empties the log only. The framed boxes and views keep piling up across calls, which is why
    // tests look at the last one or clear them.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::vector<Bounds> framed;
    std::vector<ViewRequest> views;
    bool justHidden = false;
};

// Knows a single structure, "Hepar", and answers null for other names. The pointer leads into this
// object and is valid only as long as it lives.
struct NoCatalogue final : IStructureCatalog {
    const StructureRecord* Find(std::string_view name) const override { return name == posed.name ? &posed : nullptr; }
    std::vector<const StructureRecord*> FindMany(std::span<const std::string>) const override { return {}; }
    std::vector<const StructureRecord*> All() const override { return {}; }
    StructureRecord posed{.name = "Hepar",
                          .categories = "organ",
                          .cameraPosition = Float3{0, 1, -1},
                          .cameraRotation = Float4{0, 0, 0, 1}};
};

struct Framing : ViewerFixture {
    // The place is given in world space even under a parent, and the ball's radius of 0.1 makes
    // bounds 0.2 wide. Without a record the part gets no PartInfo, so a stored pose can come only
    // from the catalogue.
    SceneObject& Part(std::string name, Vec3 at, const StructureRecord* record = nullptr,
                      SceneObject* parent = nullptr) {
        SceneObject& part = AddBall(std::move(name), at, 0.1f, parent ? parent : &root);
        if (record)
            part.AddComponent<PartInfo>(record);
        return part;
    }

    Recorder recorder;
    NoCatalogue catalogue;
    ModelScene model;
    // Built in the initialiser so that the model already has its root when the framing service
    // below is constructed. It needs the engine and the model, which are both initialised earlier.
    SceneObject& root = [this]() -> SceneObject& {
        SceneObject& made = engine.scene.Create("Model");
        model.SetRoot(&made);
        return made;
    }();
    FramingService framing{selection, recorder, recorder, model, catalogue};
    StructureRecord posed{.name = "Cor",
                          .categories = "heart, landmark",
                          .cameraPosition = Float3{1, 2, 3},
                          .cameraRotation = Float4{0, 1, 0, 0}};
    StructureRecord onlyPosition{.name = "Pulmo", .categories = "landmark", .cameraPosition = Float3{1, 2, 3}};
};

TEST_F(Framing, FocusFliesToAStoredPoseOrFramesTheBoundsAndSelects) {
    SceneObject& heart = Part("Cor", {0, 1, 0}, &posed);
    framing.Focus(&heart);
    ASSERT_EQ(recorder.views.size(), 1u);
    EXPECT_EQ(recorder.views[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(recorder.views[0].durationFactor, 2);
    EXPECT_FALSE(recorder.views[0].immediate || recorder.views[0].keepRotation || recorder.views[0].rawPose);
    // No insets have been set yet, so the view carries no pivot of its own.
    EXPECT_EQ(recorder.views[0].pivot, std::nullopt);
    // The category list is trimmed here, so the blank after the comma does not hide the group category.
    EXPECT_THAT(recorder.Take(), ElementsAre("view", "select in group Cor"));

    // Half a pose is none; without one only the group tag decides.
    SceneObject& lung = Part("Pulmo", {1, 1, 0}, &onlyPosition);
    // The record lists the group category but has no rotation. The part is therefore framed by its
    // bounds and, lacking the group tag, selected as a plain part.
    framing.Focus(&lung);
    EXPECT_THAT(recorder.Take(), ElementsAre("bounds", "select Pulmo"));
    EXPECT_NEAR(glm::distance(recorder.framed.back().Center(), Vec3(1, 1, 0)), 0, 1e-5f);
    EXPECT_NEAR(recorder.framed.back().Size().x, 0.2f, 1e-5f);

    // The catalogue answers for a part without its own record. What is already current is not selected again.
    SceneObject& liver = Part("Hepar", {0, 0, 0});
    selection.Add(&liver);
    // The liver is in the selection already, so only the view is logged and no select call
    // follows.
    framing.Focus(&liver);
    EXPECT_THAT(recorder.Take(), ElementsAre("view"));
    framing.Focus(nullptr);
    EXPECT_THAT(recorder.Take(), IsEmpty());
}

TEST_F(Framing, APartWithoutRenderersFramesASmallBoxAtItsPlace) {
    SceneObject& bare = engine.scene.Create("Bare", &root);
    bare.SetPosition({1, 2, 3});
    SceneObject& hidden = Part("Hidden", {5, 5, 5});
    hidden.GetComponent<MeshRenderer>()->SetEnabled(false);
    SceneObject* const both[] = {&bare, &hidden};
    framing.Frame(both);
    // Neither has a renderer that counts, so each stands as a box of a centimetre at its place.
    ASSERT_EQ(recorder.framed.size(), 1u);
    // The boxes stand at (1, 2, 3) and (5, 5, 5), which puts the centre halfway between them. The
    // width is the distance of 4 plus half a box of 0.01 on either side: 4.01.
    EXPECT_EQ(recorder.framed[0].Center(), Vec3(3, 3.5f, 4));
    EXPECT_FLOAT_EQ(recorder.framed[0].Size().x, 4.01f);

    // A renderer on an inactive child is not counted, but an enabled one deep below an active part is.
    SceneObject& inner = Part("Inner", {0, 3, 0}, nullptr, &bare);
    framing.Frame(both);
    // As soon as one renderer counts, the small boxes are no longer used: the hidden part at (5,
    // 5, 5) would otherwise pull the centre away from the inner ball.
    EXPECT_EQ(recorder.framed.back().Center(), Vec3(0, 3, 0));
    inner.SetActive(false);
    recorder.framed.clear();
    // An empty list asks nothing of the camera.
    framing.Frame({});
    EXPECT_TRUE(recorder.framed.empty());
}

TEST_F(Framing, FrameAllNeedsARootWithShownRenderersAndLeavesOutPins) {
    SceneObject& ball = Part("Os", {0, 1, 0});
    SceneObject& pin = Part("Caput", {0, 3, 0}, nullptr, &ball);
    pin.SetTag(std::string(kGroupTag));
    Part("Pin head", {0, 4, 0}, nullptr, &pin);
    framing.FrameAll();
    ASSERT_EQ(recorder.framed.size(), 1u);
    // The ball at height 1 with radius 0.1 ends at 1.1. The tagged pin at 3 or its head at 4 would
    // have raised the top, so the tag leaves out the whole branch below it.
    EXPECT_NEAR(recorder.framed[0].max.y, 1.1f, 1e-5f);
    ball.SetActive(false);
    framing.FrameAll();
    model.SetRoot(nullptr);
    framing.FrameAll();
    // Neither the model without a shown renderer nor the missing root led to another call.
    EXPECT_EQ(recorder.framed.size(), 1u);
}

TEST_F(Framing, FocusSelectionPrefersTheGroupObjectThenTheLastPartThenTheModel) {
    SceneObject& bone = Part("Os", {0, 1, 0});
    SceneObject& other = Part("Os2", {1, 1, 0});
    SceneObject& pin = Part("Caput", {0, 1.1f, 0}, nullptr, &bone);
    pin.SetTag(std::string(kGroupTag));
    framing.FocusSelection();
    EXPECT_THAT(recorder.Take(), ElementsAre("bounds"));
    // With nothing selected the whole model is framed: the balls at x 0 and 1 reach from -0.1 to
    // 1.1, with the centre at 0.5.
    EXPECT_EQ(recorder.framed.back().Center().x, 0.5f);

    selection.Add(&bone);
    selection.Add(&other);
    framing.FocusSelection();
    // Only the part added last is framed, not both together, which would again give a centre at x
    // 0.5.
    EXPECT_EQ(recorder.framed.back().Center(), Vec3(1, 1, 0));
    selection.Add(&pin);
    framing.FocusSelection();
    EXPECT_EQ(recorder.framed.back().Center(), Vec3(0, 1.1f, 0));
    // Focusing the selection moves the camera but selects nothing.
    EXPECT_THAT(recorder.Take(), ElementsAre("bounds", "bounds"));
}

TEST_F(Framing, InsetsAreCleanedAndGiveTheStoredViewAPivot) {
    framing.SetInsets(std::nanf(""), 120);
    framing.SetInsets(-4, 120);
    EXPECT_EQ(framing.LeftInset(), 0);
    framing.SetInsets(80, INFINITY);
    framing.SetViewportInsets(30, -1);
    // NaN, negative and infinite values each become 0 while the other side of the same call is
    // kept. A call that changes nothing is still passed on, hence the first entry twice.
    EXPECT_THAT(recorder.Take(), ElementsAre("insets 0 120", "insets 0 120", "insets 80 0", "viewport 30 0"));
    EXPECT_EQ(framing.BottomInset(), 0);

    // A plain part orbits about the centre of its bounds, a group object about its own place.
    SceneObject& heart = Part("Cor", {0, 1, 0}, &posed);
    SceneObject& offset = engine.scene.Create("Offset", &heart);
    offset.SetPosition({0, 1, 0});
    offset.AddComponent<MeshRenderer>(Ball({0, 0.5f, 0}, 0.1f, 4), Materials{});
    // With its own renderer off, the heart's bounds come from the child alone: placed at height 1
    // with its mesh 0.5 higher, it gives a centre at 1.5, apart from the heart's own place at 1.
    heart.GetComponent<MeshRenderer>()->SetEnabled(false);
    framing.Focus(&heart);
    ASSERT_TRUE(recorder.views.back().pivot);
    EXPECT_NEAR(recorder.views.back().pivot->y, 1.5f, 1e-4f);
    heart.SetTag(std::string(kGroupTag));
    framing.FocusGroupObject(&heart);
    EXPECT_EQ(recorder.views.back().pivot, Vec3(0, 1, 0));

    framing.SetBottomInset(60);
    // Setting the bottom inset alone resets the left one, which was 80 until here.
    EXPECT_EQ(framing.LeftInset(), 0);
    EXPECT_EQ(recorder.log.back(), "insets 0 60");
}

TEST_F(Framing, AGroupObjectWithoutStoredViewIsFlownTo) {
    SceneObject& pin = Part("Caput", {0, 1, 0});
    pin.SetTag(std::string(kGroupTag));
    framing.FocusGroupObject(&pin);
    // The flight takes the place of both view and selection: no select call is logged.
    EXPECT_THAT(recorder.Take(), ElementsAre("fly Caput 0.4"));

    // With a stored view it is selected in its group, unless it is the group object already.
    SceneObject& heart = Part("Cor", {0, 1, 0}, &posed);
    heart.SetTag(std::string(kGroupTag));
    framing.FocusGroupObject(&heart);
    // The recorder only logged the selection, so the heart is added by hand to make it current for
    // the second call.
    selection.Add(&heart);
    framing.FocusGroupObject(&heart);
    EXPECT_THAT(recorder.Take(), ElementsAre("view", "select in group Cor", "view"));
}

struct DoubleTaps : Framing {
    // The focus component is a member and thus exists before this body runs, so these frames pass
    // with it in place before the first tap.
    DoubleTaps() { RunFrames(); }

    // Press and release fall in different frames, and every tap lands on the same point, so only
    // time and state can part two taps.
    void Tap() {
        const Vec2 at{200, 150};
        Press(at, clock.Now());
        RunFrames();
        Release(at, clock.Now());
        RunFrames();
    }

    PickingSwitch picking;
    DoubleTapFocus& focus = rigObject.AddComponent<DoubleTapFocus>(viewerInput, framing, recorder, picking, tuning);
};

TEST_F(DoubleTaps, TwoTapsWithinTheWindowFocusTheSelection) {
    // Nothing is selected in these tests, so a focus frames the whole model, which needs a part to
    // have bounds.
    Part("Os", {0, 1, 0});
    Tap();
    EXPECT_TRUE(recorder.framed.empty());
    // The second tap comes four frames after the first: within 0.3 s.
    Tap();
    EXPECT_EQ(recorder.framed.size(), 1u);

    // A third tap starts a new pair; one long after it starts another.
    Tap();
    RunFor(1s);
    Tap();
    // The third tap found no partner, since the second was used up by its pair. The fourth came a
    // second later, beyond the window of 0.3 s, and so counts as a first tap again.
    EXPECT_EQ(recorder.framed.size(), 1u);
    Tap();
    EXPECT_EQ(recorder.framed.size(), 2u);
}

TEST_F(DoubleTaps, HidingTapsPickingOffAndDisablingCancelThePair) {
    Part("Os", {0, 1, 0});
    Tap();
    recorder.justHidden = true;
    Tap();
    EXPECT_TRUE(recorder.framed.empty());

    // The tap that hid something does not count as the first of a new pair either, or this one
    // would complete it.
    Tap();
    picking.SetEnabled(false);
    Tap();
    picking.SetEnabled(true);
    // The tap made while picking was off dropped the one before it, so this is a first tap once
    // more.
    Tap();
    EXPECT_TRUE(recorder.framed.empty());

    // Disabling forgets the tap just made; the next one then has no partner.
    focus.SetEnabled(false);
    focus.SetEnabled(true);
    Tap();
    EXPECT_TRUE(recorder.framed.empty());
}

TEST(GroupCategory, IsFoundAmongTheTrimmedEntriesOfAList) {
    EXPECT_TRUE(FramingService::ListsGroupCategory("bone, landmark"));
    // An entry has to match as a whole, so a longer word that begins with the category does not
    // count.
    EXPECT_FALSE(FramingService::ListsGroupCategory("bone,landmarks"));
    EXPECT_FALSE(FramingService::ListsGroupCategory(""));
}

} // namespace
} // namespace soma

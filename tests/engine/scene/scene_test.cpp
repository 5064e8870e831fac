/*
 * Drives a scene frame by frame and checks the order in which component hooks, routines and
 * destruction take effect. Probe and Sparse append words to one shared journal string, so a test
 * compares a whole sequence at once and TakeJournal empties it between steps. Scenes owns that
 * journal and a scene built on the loop from TestLoop. Awake, enable and disable are written
 * during the call that causes them, while starts, updates and waits need RunFrames, RunFor or
 * Await to turn the loop. The last two tests use the same fixture for transforms and prefab
 * copies.
 */
#include "engine/core/waits.h"
#include "engine/scene/scene.h"
#include "tests/support/frames.h"
#include "tests/support/geometry_matchers.h"

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Writes every hook into a journal, and lets a test act from inside one.
struct Probe : Component {
    explicit Probe(std::string& journal) : journal(journal) {}

    // The copy refers to the same journal and has its own copy of the actions, so a cloned prefab
    // reports and acts like its source.
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Probe>(*this); }
    void OnAwake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

    void Note(const std::string& hook) {
        // The action runs before the word is written, so whatever it sets off stands earlier in
        // the journal. The check matters because operator[] would add an empty function for a
        // missing hook, and calling that throws.
        if (actions.contains(hook))
            actions[hook]();
        journal += hook + " ";
    }

    Task<bool> IsActiveAfter(Seconds delay) {
        co_await Delay(delay);
        co_return Owner().IsActiveInHierarchy();
    }

    Routine Inner() {
        Note("inner");
        co_yield WaitFor{1s};
    }

    Routine Outer() {
        // A local of the coroutine, so "ended" is written both when the body runs out and when the
        // routine is stopped at a yield.
        const Connection cleanUp([this] { Note("ended"); });
        Note("first");
        co_yield NextStep{};
        co_yield Inner();
        Note("waited");
        co_yield WaitForEndOfFrame{};
        Note("drawn");
    }

    std::string& journal;
    std::map<std::string, std::function<void()>> actions;
};

struct Scenes : testing::Test, TestLoop {
    std::string TakeJournal() { return std::exchange(journal, {}); }

    std::string journal;
    // Declared after the journal, so the scene and its probes go first and their references to the
    // string hold to the end.
    Scene scene{loop};
};

TEST_F(Scenes, ComponentsWakeInsideTheFirstActivationAndStartBeforeTheirUpdate) {
    SceneObject& parent = scene.Create("parent");
    parent.SetActive(false);
    SceneObject& child = scene.Create("child", &parent);
    Probe& probe = child.AddComponent<Probe>(journal);
    RunFrames();
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_EQ(scene.FindComponent<Probe>(), nullptr);
    EXPECT_EQ(scene.Find("child", Inactive::Include), &child);

    parent.SetActive(true);
    EXPECT_EQ(TakeJournal(), "awake enable ");
    RunFrames();
    EXPECT_EQ(TakeJournal(), "start update late ");

    probe.SetEnabled(false);
    probe.SetEnabled(true);
    RunFrames();
    parent.SetActive(false);
    RunFrames();
    // Both switches of the enabled flag are written at once. The frame after has no second start,
    // and the parent's deactivation disables the probe.
    EXPECT_EQ(TakeJournal(), "disable enable update late disable ");
    EXPECT_TRUE(child.IsActiveSelf());
}

// Overrides some of the hooks only, as most components do.
struct Sparse : Component {
    Sparse(std::string& journal, std::string name) : journal(journal), name(std::move(name)) {}

    void OnEnable() override { journal += name + ":enable "; }
    void OnStart() override { journal += name + ":start "; }

    std::string& journal;
    std::string name;
};

struct LateSparse : Sparse {
    using Sparse::Sparse;
    void OnLateUpdate() override { journal += name + ":late "; }
};

TEST_F(Scenes, ComponentsWithoutUpdateHooksStartOnceAndLeaveTheOthersTheirOrder) {
    SceneObject& object = scene.Create("object");
    Sparse& quiet = object.AddComponent<Sparse>(journal, "quiet");
    object.AddComponent<LateSparse>(journal, "first");
    object.AddComponent<LateSparse>(journal, "second");
    RunFrames(3);
    EXPECT_EQ(TakeJournal(), "quiet:enable first:enable second:enable quiet:start first:start second:start first:late "
                             "second:late first:late second:late first:late second:late ");

    // Stopped and running again, it keeps to its one start; one that wakes later still gets its own.
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    object.AddComponent<LateSparse>(journal, "third");
    RunFrames(2);
    EXPECT_EQ(TakeJournal(), "quiet:enable third:enable third:start first:late second:late third:late first:late "
                             "second:late third:late ");
    quiet.Destroy();
    RunFrames();
    // The three left are the LateSparse components, found by their base type.
    EXPECT_EQ(object.GetComponentsInChildren<Sparse>().size(), 3u);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Scenes, AnObjectDestroyedInItsOwnCallbackLastsUntilTheEndOfTheFrame) {
    const Handle<SceneObject> parent = scene.Create("parent");
    const Handle<Probe> probe = scene.Create("child", parent.Get()).AddComponent<Probe>(journal);
    const Handle<SceneObject> other = scene.Create("other");
    // Three requests to destroy still give one disable and one destroy, and "late" comes before
    // them because the objects last out the frame.
    probe->actions["update"] = [&] { parent->Destroy(), parent->Destroy(), probe->Destroy(); };
    // Asked for in the middle of another destruction, this one is carried out in the same frame.
    probe->actions["destroy"] = [&] { other->Destroy(); };
    const Task<bool> waiting = probe->IsActiveAfter(1s);

    RunFrames();
    EXPECT_EQ(journal, "awake enable start update late disable destroy ");
    EXPECT_FALSE(parent || probe || other);
    EXPECT_THAT(scene.Roots(), IsEmpty());
    EXPECT_FALSE(Await(waiting));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Scenes, RoutinesStepOnceAFrameAndEnterEachOther) {
    Probe& probe = scene.Create("object").AddComponent<Probe>(journal);
    probe.SetEnabled(false);
    TakeJournal();
    // A disabled component still runs routines, and the body runs at once up to its first yield.
    const RoutineHandle routine = probe.StartRoutine(probe.Outer());
    EXPECT_EQ(TakeJournal(), "first ");
    // The first frame enters Inner, whose one second is not over after 60 frames. The next frame
    // resumes Outer, which then runs through to the end of that frame.
    RunFrames(60);
    EXPECT_EQ(TakeJournal(), "inner ");
    RunFrames();
    EXPECT_EQ(TakeJournal(), "waited drawn ended ");
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(Scenes, DeactivationEndsRoutinesEvenFromInsideOne) {
    SceneObject& object = scene.Create("object");
    Probe& probe = object.AddComponent<Probe>(journal);
    // Disabled, so that switching the object off and on adds no disable or enable to the journal.
    probe.SetEnabled(false);
    probe.actions["inner"] = [&] { object.SetActive(false), object.SetActive(true); };
    probe.StartRoutine(probe.Outer());
    probe.StartRoutine(probe.Outer());
    TakeJournal();
    RunFor(2s);
    // The action stops the other routine, which writes "ended" before "inner" is added. The
    // routine that ran the action ends after it, and activating the object again revives neither.
    EXPECT_EQ(journal, "ended inner ended ");
}

TEST_F(Scenes, TransformsComposeAndSurviveReparenting) {
    SceneObject& parent = scene.Create("parent");
    SceneObject& child = scene.Create("child", &parent);
    child.SetLocalPosition(kForward);
    parent.SetPose({0, 1, 0}, AngleAxis(90, kUp));
    parent.SetLocalScale(Vec3(2));
    // Scale, then turn, then shift: (0, 0, 1) doubles to (0, 0, 2), a quarter turn about up makes
    // it (2, 0, 0), and the offset gives (2, 1, 0).
    EXPECT_THAT(child.Position(), IsNear({2, 1, 0}));
    EXPECT_THAT(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), IsNear({1, 2, 3}));
    EXPECT_THROW(parent.SetParent(&child), std::invalid_argument);

    // Leaving the parent keeps the place in the world, so the local values take over what the
    // parent contributed.
    child.SetParent(nullptr);
    EXPECT_THAT(child.LocalPosition(), IsNear({2, 1, 0}));
    EXPECT_THAT(child.LocalScale(), IsNear(Vec3(2)));
    child.RotateAround({0, 1, 0}, kUp, 90);
    EXPECT_THAT(child.Position(), IsNear({0, 1, -2}));
    EXPECT_THAT(child.Forward(), IsNear(-kForward));
}

TEST_F(Scenes, AClonedPrefabWakesWhenTheWholeCopyStands) {
    SceneObject& prefab = scene.CreatePrefab("pin");
    prefab.SetTag("landmark");
    scene.Create("head", &prefab).SetLocalPosition(kUp);
    scene.Create("spare", &prefab).SetActive(false);
    std::size_t childrenAtWake = 0;
    // Find passes over the prefab, so the hook counts the children of the copy. Both must be in
    // place before the first awake.
    prefab.AddComponent<Probe>(journal).actions["awake"] = [&] { childrenAtWake = scene.Find("pin")->ChildCount(); };
    EXPECT_EQ(scene.Find("pin", Inactive::Include), nullptr);
    EXPECT_EQ(journal, "");

    SceneObject& copy = scene.Clone(prefab);
    EXPECT_EQ(childrenAtWake, 2u);
    EXPECT_EQ(copy.Tag(), "landmark");
    // The inactive spare is left out here, though ChildCount counted it.
    EXPECT_THAT(copy.Subtree(), ElementsAre(&copy, copy.FindChild("head")));
    EXPECT_THAT(copy.FindChild("head")->Position(), IsNear(kUp));
}

} // namespace
} // namespace soma

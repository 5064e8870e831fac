// The lesson controller in the whole program over the small test body: the cues of a lesson's links, fired by the
// narration's position or by a tap, on the real model.
#include "content/model/model_loader.h"
#include "lessons/lesson_scene_controller.h"
#include "model/selection_controller.h"
#include "tests/support/program/whole_program.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// The lesson of the tests, in place of the content document's items.
struct LessonItems final : IContentItemSource {
    // The pointer goes into items, so it holds only while this object and its vector stay
    // unchanged. An id that no item has gives null.
    const ContentItem* GetItem(std::string_view id) const override {
        const auto found =
            std::ranges::find_if(items, [&](const ContentItem& item) { return text::EqualsIgnoreCase(item.id, id); });
        return found != items.end() ? &*found : nullptr;
    }
    const std::vector<ContentItem>& Items() const override { return items; }

    std::vector<ContentItem> items{{
        .id = "lesson-arm",
        .partPatterns = {"bone_arm"},
        .title = "The arm",
        .body = "The [arm bone](<Humerus (r)>) meets the [forearm](<Radius (r)>); its [head](<Humerus (r)_Caput "
                "humeri>) turns in the shoulder. [Both](<Humerus (r); Radius (r)>) move. [The thigh](<~Femur (r)>) "
                "lies below, [the heart](<Cor>) apart, and [this](<Nothing of the kind>) nowhere.",
    }};
};

struct LessonScene : Test, WholeProgram {
    // The lesson source is bound inside install, because the program is built before this body
    // runs. The body then waits for the launch and loads the arm bones. It listens for cues before
    // the lesson is loaded, so keys misses none of them.
    LessonScene()
        : WholeProgram({.testBody = true, .install = [](Container& container) {
                            container.BindValue(LessonItems()).As<IContentItemSource>();
                        }}) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Await(Get<IModelLoader>().LoadAsync({.key = "bone_arm(r)"}, {}));
        shown = lessons.cueShown.Connect(
            [this](const std::optional<std::string>& key) { keys.push_back(key.value_or("(several)")); });
        lessons.Load("lesson-arm");
    }

    // Inactive objects are found too, so null means that the scene does not hold the part at all,
    // while a hidden part still gives a pointer. IsShown is false in both cases.
    SceneObject* Part(std::string_view name) { return GetEngine().scene.Find(name, Inactive::Include); }
    bool IsShown(std::string_view name) {
        SceneObject* part = Part(name);
        return part && part->IsActiveInHierarchy();
    }
    std::vector<SceneObject*> Selected() { return Get<ISelectionController>().Selected(); }
    std::string Id(std::string_view target) { return Get<ILessonTextParser>().ToLinkId(target); }
    // A tap only starts a run, which may have to load a part first. The frames go on until the
    // latest run has ended, so that expectations after a Tap see its final state.
    void Tap(std::string_view target) {
        lessons.ShowLinkedPart(Id(target));
        Frames().RunUntil([&] { return !lessons.LatestRun().IsRunning(); });
    }

    LessonSceneController& lessons = Get<LessonSceneController>();
    std::vector<std::string> keys;
    // Declared after keys and so destroyed before it: the callback behind this connection writes
    // into that vector.
    Connection shown;
};

TEST_F(LessonScene, LinksReadAsPartsLandmarksAndGroups) {
    struct Case {
        std::string target;
        PartCue::Kind kind;
        std::string targetName;
        bool transient = false;
    };
    std::vector<std::string> order;
    // The cues are walked in the order of the links in the body, whatever their kind.
    for (const auto& [id, cue] : lessons.Cues())
        order.push_back(cue.sourceText);
    EXPECT_THAT(order, ElementsAre("arm bone", "forearm", "head", "Both", "The thigh", "the heart", "this"));
    for (const Case& c : std::initializer_list<Case>{
             {"Humerus (r)", PartCue::Kind::Part, "Humerus (r)"},
             {"Humerus (r)_Caput humeri", PartCue::Kind::Landmark, "Humerus (r)"},
             {"Humerus (r); Radius (r)", PartCue::Kind::Group, "Humerus (r); Radius (r)"},
             {"~Femur (r)", PartCue::Kind::Part, "Femur (r)", true},
         }) {
        // Cues are found by link id and not by the written target, so each target goes through the
        // parser first. The "~" of the femur ends up in the transient flag and not in the target
        // name.
        const PartCue* cue = lessons.Cues().Find(Id(c.target));
        ASSERT_TRUE(cue) << c.target;
        EXPECT_EQ(cue->kind, c.kind) << c.target;
        EXPECT_EQ(cue->targetName, c.targetName) << c.target;
        EXPECT_EQ(cue->groupFlags.transient, c.transient) << c.target;
    }
    EXPECT_THAT(lessons.Cues().Find(Id("Humerus (r); Radius (r)"))->tokens, ElementsAre("Humerus (r)", "Radius (r)"));
    // A pattern with a star is a group by itself, without a semicolon.
    EXPECT_EQ(lessons.ClassifyName("Costa*"), PartCue::Kind::Group);
    // The name is cut at its first underscore, unless it starts with one: "_Name_x" stays whole,
    // while "Humerus (r)_Caput humeri_" leaves "Humerus (r)".
    EXPECT_EQ(lessons.TargetNameOf("_Name_x"), "_Name_x");
    EXPECT_EQ(lessons.TargetNameOf("Humerus (r)_Caput humeri_"), "Humerus (r)");
}

TEST_F(LessonScene, CuesFireOnceAsTheNarrationReachesThemAndTheLastDueWins) {
    CueTimes times;
    // Cue times are in milliseconds, while UpdatePosition takes seconds. Two cues share 1000 here
    // to show which of them wins.
    times["Humerus (r)"] = 1000;
    times["Radius (r)"] = 1000;
    // Link ids match exactly.
    times["humerus (r)_caput humeri"] = 500;
    times["Humerus (r); Radius (r)"] = 3000;
    // The lesson is loaded already, and its id is written in another case: the table must reach it
    // all the same.
    lessons.RegisterCueTable("LESSON-ARM", times);

    // This is 999.5 ms, half a millisecond before the cues at 1000. Rounding the position to whole
    // milliseconds could fire them too early.
    lessons.UpdatePosition(Seconds(0.9995));
    Frames().RunFrames(2);
    EXPECT_THAT(keys, IsEmpty());
    // At 1500 ms both cues are due in one step. Both are reported, in table order, but only the
    // later one, the radius, stays selected.
    lessons.UpdatePosition(1.5s);
    Frames().RunUntil([&] { return !lessons.LatestRun().IsRunning(); });
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Radius (r)"));
    EXPECT_THAT(Selected(), ElementsAre(Part("Radius (r)")));

    // Back and forth again fires nothing twice.
    lessons.UpdatePosition(0s);
    lessons.UpdatePosition(1.5s);
    // Exactly 3000 ms, so a cue is due at its very time and not only after it.
    lessons.UpdatePosition(3s);
    Frames().RunUntil([&] { return !lessons.LatestRun().IsRunning(); });
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Radius (r)", "(several)"));
    EXPECT_TRUE(IsShown("Humerus (r)") && IsShown("Radius (r)"));

    // A tap shows a cue without firing it; loading the lesson again fires them all again.
    lessons.Load("lesson-arm");
    // Of the seven keys below, three are from before, one is this tap and three come from the
    // position. The humerus therefore stands twice in a row, and the table registered earlier
    // still serves after the second Load.
    Tap("Humerus (r)");
    lessons.UpdatePosition(10s);
    Frames().RunUntil([&] { return !lessons.LatestRun().IsRunning(); });
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Radius (r)", "(several)", "Humerus (r)", "Humerus (r)", "Radius (r)",
                                  "(several)"));
}

// A tapped link that the lesson does not hold has no pose, and the camera focuses on its structure, which selects it
// already; with several selections allowed, selecting it once more would take it out of the selection again.
TEST_F(LessonScene, ACueLeavesItsStructureSelectedWhenSeveralMayBe) {
    SceneObject* other = nullptr;
    // Takes the first active part that no link of the lesson names, so that the tap on it has no
    // cue to follow.
    for (SceneObject* part : Get<IModelScene>().ChildObjects())
        if (part->IsActiveSelf() && !other && !lessons.Cues().Find(Id(part->Name())))
            other = part;
    ASSERT_TRUE(other);
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        Get<IUserSettings>().Set(&UserSettingsData::multiSelect, several);
        // Each round starts on another structure, since the round before left the selection on the
        // one under test.
        Tap("Radius (r)");
        Tap(other->Name());
        EXPECT_EQ(keys.back(), other->Name());
        EXPECT_THAT(Selected(), ElementsAre(other));
    }
}

TEST_F(LessonScene, ALandmarkSelectsItsHostAndBringsOutItsPin) {
    Tap("Humerus (r)_Caput humeri");
    EXPECT_THAT(keys, ElementsAre("Humerus (r)_Caput humeri"));
    SceneObject* host = Part("Humerus (r)");
    // Contains and not ElementsAre, so something besides the host may be selected as well.
    EXPECT_THAT(Selected(), Contains(host));
    SceneObject* pin = StructureFocusService::FindLandmarkObject(host, "Humerus (r)_Caput humeri");
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->IsActiveInHierarchy());
}

TEST_F(LessonScene, APartOutsideTheModelIsLoadedAndATransientOneGoesAgainAtTheNextCue) {
    // Part finds hidden objects too, so this shows that the femur is not loaded yet and that the
    // tap has to bring it in.
    ASSERT_FALSE(Part("Femur (r)"));
    Tap("~Femur (r)");
    EXPECT_THAT(keys, ElementsAre("Femur (r)"));
    EXPECT_TRUE(IsShown("Femur (r)"));
    // The loaded part must also be in the model's own index under its name, as the same object
    // that the scene holds.
    EXPECT_EQ(Get<IModelScene>().Parts().Find("Femur (r)"), Part("Femur (r)"));

    Tap("Humerus (r)");
    EXPECT_FALSE(IsShown("Femur (r)"));
    EXPECT_TRUE(IsShown("Humerus (r)"));
}

TEST_F(LessonScene, TheHeartIsShownApartAndTheArmComesBackAfterIt) {
    Tap("Cor");
    EXPECT_THAT(keys, ElementsAre("Cor"));
    EXPECT_TRUE(IsShown("Cor"));
    EXPECT_FALSE(IsShown("Humerus (r)"));
    // No link names the shoulder blade, so this shows that the whole arm gives way to the heart
    // and not just the parts with cues. It comes back with the rest when the radius is tapped.
    EXPECT_FALSE(IsShown("Scapula (r)"));

    Tap("Radius (r)");
    EXPECT_TRUE(IsShown("Humerus (r)") && IsShown("Radius (r)") && IsShown("Scapula (r)"));
    EXPECT_FALSE(IsShown("Cor"));
}

TEST_F(LessonScene, AResetStopsTheCueThatIsLoadingAndNothingStandsForAnUnknownName) {
    bool cleared = false;
    const Connection clearing = lessons.lessonCleared.Connect([&] { cleared = true; });
    // Not Tap, which would wait for the run to end: Reset has to come while the femur is still
    // loading.
    lessons.ShowLinkedPart(Id("~Femur (r)"));
    lessons.Reset();
    EXPECT_TRUE(cleared);
    // Leaves the stopped run time in which it would have shown its cue if it had gone on.
    Frames().RunFor(2s);
    EXPECT_THAT(keys, IsEmpty());

    // Without a lesson a tap does nothing; with one, a name of nothing shows nothing.
    lessons.ShowLinkedPart(Id("Humerus (r)"));
    Frames().RunFrames(2);
    EXPECT_THAT(keys, IsEmpty());
    lessons.Load("lesson-arm");
    Tap("Nothing of the kind");
    EXPECT_THAT(keys, IsEmpty());
    // An unknown id leaves the lesson before it in place. Without any lesson the next tap would do
    // nothing, as shown above.
    lessons.Load("no such lesson");
    Tap("Radius (r)");
    EXPECT_THAT(keys, ElementsAre("Radius (r)"));
}

} // namespace
} // namespace soma

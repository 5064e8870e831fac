/*
 * Checks hiding of single parts, batches and the whole body, and the mode in which a tap hides.
 * Both share one hide tool, which writes to the history, so the tests count records as well as
 * look at the parts.
 */
#include "model/tools/hide_tool.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Hiding : ModelFixture {
    Hiding() {
        LoadBody();
        RunFrames();
        history.CaptureCurrent();
    }

    HideTool hideTool{selection, controller, history, scene};
    TapToHideMode tapToHide{hideTool, engine.loop};
    VisibilityUndo undo{history};
};

TEST_F(Hiding, HidesInBatchesClearsASelectionOnceAndShowsBackOnlyWhatItHid) {
    SceneObject& humerus = Part("Humerus (r)");
    SceneObject& hepar = Part("Hepar");
    SceneObject& vein = Part("Vena cephalica (r)");
    vein.SetActive(false);
    selection.Add(&humerus);

    // The null and the part already hidden are passed over. The batch clears the selection once
    // and adds one record to the fixture's, which makes two.
    SceneObject* const parts[] = {&humerus, nullptr, &hepar, &vein};
    hideTool.HideParts(parts);
    EXPECT_FALSE(humerus.IsActiveSelf());
    EXPECT_FALSE(hepar.IsActiveSelf());
    EXPECT_EQ(controller.clears, 1);
    EXPECT_EQ(history.SnapshotCount(), 2);

    // Nothing to hide still records the state.
    hideTool.HidePart(nullptr);
    hideTool.HidePart(&vein);
    EXPECT_EQ(controller.clears, 1);
    // The two calls above hid nothing, but each added a record: 2 + 2 = 4.
    EXPECT_EQ(undo.StateCount(), 4);

    hideTool.ShowAll();
    EXPECT_TRUE(humerus.IsActiveSelf());
    EXPECT_TRUE(hepar.IsActiveSelf());
    // Hidden by hand rather than by the tool, so ShowAll leaves it hidden.
    EXPECT_FALSE(vein.IsActiveSelf());
    EXPECT_EQ(undo.StateCount(), 5);

    hideTool.HideAll();
    EXPECT_THAT(scene.ChildObjects(), Each(Property(&SceneObject::IsActiveSelf, false)));
    undo.Undo();
    EXPECT_TRUE(humerus.IsActiveSelf());
}

TEST_F(Hiding, ATapHidesOnlyWhileTheModeIsOnAndTellsTheNextTapOnce) {
    std::vector<SceneObject*> hidden;
    Connection watching = tapToHide.partHidden.Connect([&](SceneObject* part) { hidden.push_back(part); });
    SceneObject& hepar = Part("Hepar");
    EXPECT_FALSE(tapToHide.TryHide(&hepar));
    EXPECT_TRUE(hepar.IsActiveSelf());

    EXPECT_TRUE(tapToHide.Toggle());
    EXPECT_TRUE(tapToHide.TryHide(&hepar));
    // A part that is already hidden cannot be hidden by a second tap.
    EXPECT_FALSE(tapToHide.TryHide(&hepar));
    EXPECT_FALSE(tapToHide.TryHide(nullptr));
    EXPECT_THAT(hidden, ElementsAre(&hepar));
    EXPECT_TRUE(tapToHide.WasJustHidden(-1));
    // The first question used the answer up, so even a span of 10 finds nothing.
    EXPECT_FALSE(tapToHide.WasJustHidden(10));

    ASSERT_TRUE(tapToHide.TryHide(&Part("Humerus (r)")));
    // Twenty frames outlast the span of 0.1, while a single frame stays within 0.3.
    RunFrames(20);
    EXPECT_FALSE(tapToHide.WasJustHidden(0.1f));
    ASSERT_TRUE(tapToHide.TryHide(&Part("Humerus (l)")));
    RunFrames(1);
    EXPECT_TRUE(tapToHide.WasJustHidden(0.3f));
    EXPECT_FALSE(tapToHide.Toggle());
}

} // namespace
} // namespace soma

// The tool modes over the real tools of a loaded arm.
#include "model/tools/display_mode_controller.h"
#include "tests/viewer/screen/screen_services_fixture.h"
#include "viewer/screen/viewer_mode_service.h"

#include <gmock/gmock.h>

namespace soma::screen_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Drives the viewer's mode service over a loaded arm and checks its two outputs: the snapshots it
// publishes and the actions the reporter receives. The constructor connects a handler that appends
// each published snapshot to a list, and the tests read the newest one through Last(). They
// compare it with the real tools underneath, so that a button's state and its tool cannot drift
// apart unnoticed. Last() reads the back of the list, so something must have been published before
// it is called.
struct ViewerModeServiceTest : ScreenServicesFixture {
    ViewerModeServiceTest() {
        listening = modes.snapshotChanged.Connect([this](const ViewerModeSnapshot& shot) { shots.push_back(shot); });
    }

    const ViewerModeSnapshot& Last() const { return shots.back(); }

    IViewerModeService& modes = engine.services.Get<IViewerModeService>();
    std::vector<ViewerModeSnapshot> shots;
    // Declared after shots, so it is destroyed before the vector that its handler appends to.
    Connection listening;
};

TEST_F(ViewerModeServiceTest, TheSnapshotFollowsIsolateHideAndResetAndTheIsolateTimerCountsOnTheClock) {
    modes.Refresh();
    EXPECT_EQ(Last(), ViewerModeSnapshot{.labelsOn = true});

    Select("Humerus (r)");
    modes.ToggleIsolate();
    EXPECT_TRUE(Viewer().Tools().DisplayModes().IsActive());
    EXPECT_TRUE(Last().isolateOn);
    EXPECT_TRUE(Last().hasSelection);
    RunFor(30s);
    modes.ToggleIsolate();
    EXPECT_FALSE(Viewer().Tools().DisplayModes().IsActive());
    EXPECT_FALSE(Last().isolateOn);
    // These 10 seconds pass with isolation off, so a timer that kept running would total 40
    // instead of the 30 expected below.
    RunFor(10s);

    // Hiding the selected structure clears the selection, and can be undone.
    modes.HideSelection();
    EXPECT_FALSE(Part("Humerus (r)").IsActiveSelf());
    EXPECT_TRUE(Part("Radius (r)").IsActiveSelf());
    EXPECT_FALSE(Last().hasSelection);
    EXPECT_TRUE(Last().resetToolsEnabled);
    modes.ResetTools();
    EXPECT_TRUE(Part("Humerus (r)").IsActiveSelf());

    EXPECT_THAT(Reporter().actions,
                ElementsAre("isolate Humerus (r)", "isolate Humerus (r)", "hide Humerus (r)", "reset_tools none"));
    // The session totals are read after the quit is announced; the assertion keeps front() off an
    // empty list.
    engine.loop.AnnounceQuit();
    ASSERT_FALSE(Reporter().sessions.empty());
    const SessionTotals& totals = Reporter().sessions.front();
    EXPECT_EQ(totals.timers[static_cast<std::size_t>(UsageTimer::Mode)], 30) << "only while isolated";
}

TEST_F(ViewerModeServiceTest, WithNothingSelectedHideAndIsolateReportTheirUseAndChangeNothing) {
    modes.HideSelection();
    modes.ToggleIsolate();
    EXPECT_THAT(Reporter().actions, ElementsAre("hide none", "isolate none"));
    EXPECT_THAT(shots, IsEmpty()) << "nothing changed, so nothing is published";
    EXPECT_TRUE(Log().Has(LogLevel::Warning, ViewerModeService::kNothingToIsolate));
    EXPECT_FALSE(Viewer().Tools().DisplayModes().IsActive());
    // The undo still holds one state: a hide without a selection adds no step for a reset to take
    // back.
    EXPECT_EQ(Viewer().Tools().HideUndo().StateCount(), 1);

    // A structure destroyed after it was selected does not count as a selection.
    Select("Scapula (r)");
    Part("Scapula (r)").Destroy();
    RunFrames();
    modes.ToggleIsolate();
    // The refresh asks for a snapshot outright, so Last() does not depend on the toggle having
    // published one.
    modes.Refresh();
    EXPECT_FALSE(Last().isolateOn);
    EXPECT_FALSE(Last().hasSelection);
}

TEST_F(ViewerModeServiceTest, TheColourHintIsAskedForOnceEverAndColourTogglesOnAndOff) {
    int hints = 0;
    const Connection hinting = modes.colourHintRequested.Connect([&] { ++hints; });
    modes.ToggleColour();
    EXPECT_TRUE(Last().colourOn);
    modes.ToggleColour();
    EXPECT_FALSE(Last().colourOn);
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(settings.Values().modeHintShown);

    // The settings outlive the service: a new one, as after a restart, does not ask again.
    ViewerModeService again(Viewer(), settings, Reporter(), Log());
    int laterHints = 0;
    const Connection later = again.colourHintRequested.Connect([&] { ++laterHints; });
    // The first service left the colours off with its second toggle, so this one turns them on,
    // the very step at which the first service asked.
    again.ToggleColour();
    EXPECT_EQ(laterHints, 0);
    EXPECT_TRUE(Viewer().Tools().Colouring().IsActive());

    // With a selection, the colours start from it; on, it always goes off.
    again.ToggleColour();
    // The toggle just before switched the colours off. The next one therefore turns them on with a
    // selection present, and the one after turns them off although the selection still stands.
    Select("Radius (r)");
    again.ToggleColour();
    EXPECT_TRUE(Viewer().Tools().Colouring().IsActive());
    again.ToggleColour();
    EXPECT_FALSE(Viewer().Tools().Colouring().IsActive());
}

TEST_F(ViewerModeServiceTest, LabelsSelectionToolAndTapToHideShowOnTheirButtons) {
    modes.ToggleLabels();
    EXPECT_FALSE(Viewer().Annotations().LabelState().LabelsShown());
    EXPECT_FALSE(Last().labelsOn);
    modes.ToggleLabels();
    EXPECT_TRUE(Last().labelsOn);

    // Switching the selection tool on keeps the selection; switching it off clears it.
    Select("Humerus (r)");
    modes.ToggleSelectionTool();
    EXPECT_TRUE(Last().selectionToolOn);
    EXPECT_TRUE(Last().hasSelection);
    modes.ToggleSelectionTool();
    EXPECT_FALSE(Last().selectionToolOn);
    EXPECT_FALSE(Last().hasSelection);

    // A structure hidden by a tap publishes the new state by itself.
    modes.ToggleTapToHide();
    EXPECT_TRUE(Last().tapToHideOn);
    shots.clear();
    // The list was emptied just before, so a snapshot found after this call was published by the
    // tap itself, with no call on the service in between.
    ASSERT_TRUE(Viewer().Tools().TapToHide().TryHide(&Part("Scapula (r)")));
    ASSERT_FALSE(shots.empty());
    EXPECT_TRUE(Last().resetToolsEnabled);
}

TEST_F(ViewerModeServiceTest, ResettingTheCameraFramesTheSelectionAndLogsWhereTheCameraIs) {
    Select("Scapula (r)");
    modes.ResetCamera();
    RunFor(2s);
    EXPECT_LT(glm::distance(Viewer().Camera().Controller().Target(), kScapula), 0.05f);
    EXPECT_TRUE(Log().Has(LogLevel::Info, "model 'bone_arm(r)', structure 'Scapula (r)', camera at ("));
    EXPECT_THAT(Reporter().actions, ElementsAre("reset_camera Scapula (r)"));
}

} // namespace
} // namespace soma::screen_test

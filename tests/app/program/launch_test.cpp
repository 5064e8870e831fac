// The launch of the whole program, off screen with the local backend: it reaches the choice of the first screen,
// waits out a backend that fails, and starts over files that are damaged.
#include "engine/io/files.h"
#include "engine/io/image.h"
#include "tests/support/program/whole_program.h"
#include "ui/busy_overlay.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;
using backend::BackendFault;

struct ProgramLaunch : Test, WholeProgram {
    PopupService& Popups() { return Get<PopupService>(); }

    bool OfflinePopupShown() {
        const PopupDialog* dialog = Popups().MessageDialog();
        return dialog && dialog->IsShowing() && dialog->Style() == PopupStyle::Offline;
    }
    bool BusyShown() {
        const RandomEntryWidget* busy = Popups().BusyWidget();
        return busy && busy->IsShowing();
    }
    // The launch ends on the home screen.
    bool FirstScreenAsked() {
        NavigationService& navigation = Get<NavigationService>();
        return navigation.Depth() > 0 && navigation.At(navigation.Depth() - 1).Descriptor().Name() == "HomeView";
    }
    // What the window shows, under build/screens/.
    void SaveWindow(std::string_view name) {
        const std::filesystem::path path = SourceFolder() / "build" / "screens" / fmt::format("{}.png", name);
        std::filesystem::create_directories(path.parent_path());
        files::Replace(path, EncodePng(GetEngine().compositor.Screenshot()));
    }
    void ExpectTheLaunchEndsAtTheFirstScreen() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        EXPECT_TRUE(Launch().Succeeded());
        EXPECT_TRUE(FirstScreenAsked());
        EXPECT_FALSE(OfflinePopupShown());
        Frames().RunFor(1s);
        EXPECT_FALSE(BusyShown()) << "the loading screen stays after the launch";
    }
};

TEST_F(ProgramLaunch, ReachesTheFirstScreenWithTheLoadingScreenShownOnTheWay) {
    Frames().RunUntil([&] { return BusyShown(); });
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 1);
    Frames().RunFor(1s);
    SaveWindow("program-launch");
    ExpectTheLaunchEndsAtTheFirstScreen();
    // The backend keeps no content document until the library has lessons: that is said, and is no fault.
    Frames().RunFor(5s);
    EXPECT_THAT(Frames().infos, Contains(HasSubstr("The server has no content for 'en'")));
    EXPECT_THAT(Frames().warnings, Not(Contains(HasSubstr("/content/"))));
    EXPECT_THAT(Frames().warnings, Not(Contains(HasSubstr("content was not downloaded"))));
    // And again over what the first run kept.
    Restart();
    ExpectTheLaunchEndsAtTheFirstScreen();
}

TEST_F(ProgramLaunch, ShowsTheOfflinePopupWhileTheBackendFailsAndGoesOnWhenItAnswers) {
    Backend().SetFault(BackendFault::Fail);
    Restart();
    Frames().RunUntil([&] { return OfflinePopupShown(); });
    Frames().RunFor(10s);
    SaveWindow("program-offline");
    EXPECT_TRUE(OfflinePopupShown());
    EXPECT_FALSE(Launch().IsDone());

    Backend().SetFault(BackendFault::None);
    Frames().RunUntil([&] { return !OfflinePopupShown(); }, 10s);
    ExpectTheLaunchEndsAtTheFirstScreen();
}

TEST_F(ProgramLaunch, StartsOverADamagedCacheOrPreferencesFile) {
    ExpectTheLaunchEndsAtTheFirstScreen();
    for (const std::string_view file : {"cache/remote_config.json", "preferences.json"}) {
        SCOPED_TRACE(file);
        Frames().errors.clear();
        Restart([&] { files::Replace(folder / "data" / file, "{\"truncated\": [1, 2"); });
        ExpectTheLaunchEndsAtTheFirstScreen();
    }
}

TEST_F(ProgramLaunch, StartsOverADamagedConfigurationAndSaysThatTheBackendIsAway) {
    // Without its own configuration the program looks for the backend at the default address, which is not here.
    Restart([&] { files::Replace(folder / "data" / "config.json", "{\"backendUrl\": "); });
    Frames().RunUntil([&] { return OfflinePopupShown(); });
    EXPECT_FALSE(Launch().IsDone());
}

} // namespace
} // namespace soma

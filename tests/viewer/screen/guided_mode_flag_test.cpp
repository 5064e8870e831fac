#include "viewer/screen/guided_mode_flag.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using testing::ElementsAre;

TEST(GuidedModeFlag, RaisesOnlyOnAChangeAndHandlersSeeTheNewValue) {
    GuidedModeFlag flag;
    std::vector<std::pair<bool, bool>> seen; // The raised value and what the flag said then.
    const Connection listening = flag.changed.Connect([&](bool value) {
        seen.emplace_back(value, flag.IsGuided());
        // Setting the same value again from a handler raises nothing more.
        flag.SetGuidedMode(value);
    });
    flag.SetGuidedMode(false);
    flag.SetGuidedMode(true);
    flag.SetGuidedMode(true);
    flag.SetGuidedMode(false);
    EXPECT_THAT(seen, ElementsAre(std::pair(true, true), std::pair(false, false)));

    // Without a handler the value still changes, and a later reader sees it.
    GuidedModeFlag quiet;
    quiet.SetGuidedMode(true);
    EXPECT_TRUE(quiet.IsGuided());
}

} // namespace
} // namespace soma

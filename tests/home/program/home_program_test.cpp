// The home screen in the whole program: the launch ends on it, a new user goes through its walkthrough, and the next
// start remembers what they chose.
#include "home/home_view.h"
#include "services/settings/start_content_key.h"
#include "tests/support/program/whole_program.h"
#include "tests/support/ui/ui_driver.h"
#include "ui/navigation_service.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

struct HomeInTheProgram : testing::Test, WholeProgram {
    ui::UiDriver Driver() {
        Engine& engine = GetEngine();
        return ui::UiDriver(engine.ui, {.send = [&engine](InputEvent event) { engine.input.Queue(std::move(event)); },
                                        .frame = [this] { Frames().RunFrames(1); },
                                        .picture = [&engine] { return engine.compositor.Screenshot(); }});
    }
    HomeView* Home() {
        NavigationService& navigation = Get<NavigationService>();
        if (navigation.Depth() == 0)
            return nullptr;
        return dynamic_cast<HomeView*>(&navigation.At(navigation.Depth() - 1).View());
    }
    void AwaitHome() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        ASSERT_TRUE(Launch().Succeeded());
        Frames().RunFor(1s);
        ASSERT_TRUE(Home()) << "the launch ends on the home screen";
    }
};

TEST_F(HomeInTheProgram, ANewUserChoosesAModelAndTheNextStartRemembersIt) {
    AwaitHome();
    ui::UiDriver driver = Driver();
    ASSERT_TRUE(Home()->IsWalkthroughActive());
    driver.SaveScreenshot("program-home-walkthrough");
    ASSERT_TRUE(driver.Click("region-trunk"));
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    driver.Frames(30);
    ASSERT_TRUE(driver.Click("card-muscles"));
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    driver.Frames(30);
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    EXPECT_FALSE(Home()->IsWalkthroughActive());
    driver.Frames(30);
    driver.SaveScreenshot("program-home");

    GetEngine().window.Resize({400, 800});
    Frames().RunFor(1s);
    ASSERT_TRUE(Home()) << "rebuilt upright";
    driver.SaveScreenshot("program-home-narrow");
    EXPECT_EQ(Home()->SelectedCards(), (std::vector<std::string>{"bones", "muscles"}));

    Restart();
    AwaitHome();
    EXPECT_FALSE(Home()->IsWalkthroughActive());
    EXPECT_EQ(Home()->SelectedRegions(), (std::vector<std::string>{"rightArm", "trunk"}));
    EXPECT_EQ(Home()->BuildModelKey(),
              "bone_cartilage_muscle1_muscle2_muscle3_arm(r)+bone_cartilage_muscle1_muscle2_muscle3_trunk");
}

TEST_F(HomeInTheProgram, AWindowOfOnePixelAndBackRebuildsTheWalkthroughWhereItWas) {
    AwaitHome();
    ASSERT_TRUE(Home()->IsWalkthroughActive());
    ui::UiDriver driver = Driver();
    ASSERT_TRUE(driver.Click("region-trunk"));
    // A screen built anew tries again shortly to place its spotlight, once it has been laid out. Going back to the wide
    // window at each frame of that wait destroys the upright screen at the moment of some try.
    const int framesPerTry = static_cast<int>(std::ceil(HomeWalkthrough::kMaskRetry / FrameDriver::kFrame)) + 1;
    for (int frame = 1; frame <= framesPerTry; ++frame) {
        GetEngine().window.Resize({1, 1});
        Frames().RunFrames(frame);
        GetEngine().window.Resize({1280, 800});
        Frames().RunFor(0.3s);
    }
    ASSERT_TRUE(Home());
    EXPECT_TRUE(Home()->IsWalkthroughActive());
    EXPECT_TRUE(Home()->CanAdvanceWalkthrough()) << "the chosen region still counts";
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    EXPECT_EQ(Home()->WalkthroughStep(), 1);
    EXPECT_EQ(Frames().errors, std::vector<std::string>());
}

} // namespace
} // namespace soma

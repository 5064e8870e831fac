/*
 * Runs the launch from start to first screen with a real loopback backend and recorded screens.
 * SetBackend decides whether the backend answers and with which configuration, Run starts the
 * launch, and Screens keeps what was opened and whether the offline popup or loading screen is up.
 * Tests that need stored settings or a changed backend prepare them before Run, because the launch
 * acts on what it finds.
 */
#include "app/launch/launch_driver.h"
#include "engine/packages/packages.h"
#include "news/announcement/announcement_args.h"
#include "services/remote_config/whats_new.h"
#include "tests/app/services_fixture.h"
#include "tests/support/http/loopback_server.h"
#include "ui/library_args.h"

namespace soma {

// Declared outside the unnamed namespace, since inside it they would be new types with keys of
// their own. The keys need no full definition of the views.
class AnnouncementPopupView;
class HomeView;
class LibraryView;
class StoriesView;
class WhatsNewView;

namespace {

using namespace testing;

// Stands in for the screens, and notes what the launch opens and shows.
struct Screens : INavigationService, IPopupService, ILoadingScreen {
    bool CanGoBack() const override { return opened.size() > 1; }
    void Open(ScreenKey screen, ScreenArgs args) override { opened.emplace_back(screen, std::move(args)); }
    void OpenByName(std::string_view, ScreenArgs) override {}
    // Noted like any other screen and without clearing the list, so opened is the whole history
    // and its size shows that nothing else was opened.
    void OpenAsRoot(ScreenKey screen, ScreenArgs args) override { Open(screen, std::move(args)); }
    void GoBack() override {}

    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    void ShowOfflinePopup() override { offline = true; }
    void ShowBusy(std::string) override {}
    void HideBusy() override {}
    void ShowTitledMessage(std::string text, std::string) override { shown.push_back(text); }
    // Clears the flag, so offline says whether the popup is up now, not whether it ever was.
    void HideMessage() override { offline = false; }
    // Says yes at once, so a launch that asks never waits for a person.
    Task<bool> ConfirmAsync(std::string, std::string) override { return CompletedTask(true); }
    bool HandleBack() override { return false; }

    void Show(std::string) override { ++loading; }
    // Counts nested shows but does not go below zero.
    void Hide() override { loading = std::max(0, loading - 1); }

    template <class View>
    bool Opened() const {
        return std::ranges::any_of(opened, [](const auto& entry) { return entry.first == ScreenKey::Of<View>(); });
    }

    std::vector<std::pair<ScreenKey, ScreenArgs>> opened;
    std::vector<std::string> shown;
    bool offline = false;
    int loading = 0;
};

struct Launch : ServicesFixture {
    Launch() {
        server.Routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock lock(mutex);
            // The path leaves out the query, so the configuration is found whatever parameters
            // come with it. While the backend is down every path gives 503.
            response.status = !up ? 503 : request.path == "/config" || request.path == "/" ? 200 : 404;
            response.body = request.path == "/config" ? config : "";
        });
        server.Routes().Post(".*", [this](const httplib::Request&, httplib::Response& response) {
            const std::scoped_lock lock(mutex);
            response.status = up ? 200 : 503;
            // The literal null is valid JSON, so the reply can be parsed though it holds nothing.
            response.body = "null";
        });
        server.Start();
        // The catalogue and the configuration must be on disk before Start runs the program. Both
        // addresses name this server, so falling back finds no other backend.
        files::Replace(folder / "content" / kCatalogueFileName, "{}");
        files::Replace(data.path / "config.json", fmt::format(R"({{"backendUrl": "{}", "fallbackBackendUrl": "{}"}})",
                                                              server.Url(""), server.Url("")));
        Start();
    }

    // A test calls this again for a second launch. The services are bound anew after the restart,
    // while the screens, scene and packages are members of the fixture and live on.
    void Start() {
        Restart();
        container->BindInstance<INavigationService>(screens);
        container->BindInstance<IPopupService>(screens);
        container->BindInstance<IRequestNotices>(screens);
        container->BindInstance<ILoadingScreen>(screens);
        container->BindInstance(scene);
        container->BindInstance(packages);
        InstallLaunch(*container);
    }

    void SetBackend(bool backendUp, std::string configuration = "{}") {
        // The server thread reads both values, so they change together under its lock.
        const std::scoped_lock lock(mutex);
        up = backendUp;
        config = std::move(configuration);
    }

    Task<> Run() { return Get<LaunchDriver>().LaunchAsync(); }

    std::mutex mutex;
    bool up = true;
    std::string config = "{}";
    LoopbackServer server;
    Scene scene{loop};
    // Takes the scene by name and so must be declared after it.
    Packages packages{scene, network, folder / "content", folder / "downloads"};
    Screens screens;
};

TEST_F(Launch, TheFirstLaunchOpensHomeAfterTheLoadingScreen) {
    Await(Run());
    EXPECT_TRUE(screens.Opened<HomeView>());
    EXPECT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(screens.loading, 0);
    EXPECT_FALSE(screens.offline);
}

TEST_F(Launch, WithTheBackendAwayTheOfflinePopupWaitsForIt) {
    SetBackend(false);
    // Started but not awaited, so the test can watch the popup. Nothing opens in the five seconds
    // after it appears, and the launch goes on by itself once the backend is back.
    const Task<> launch = Run();
    RunUntil([&] { return screens.offline; });
    RunFor(5s);
    EXPECT_THAT(screens.opened, IsEmpty());
    SetBackend(true);
    Await(launch);
    EXPECT_FALSE(screens.offline);
    EXPECT_TRUE(screens.Opened<HomeView>());
}

TEST_F(Launch, ABackendThatNeverComesGivesUpAfterThirtyProbes) {
    SetBackend(false);
    // The launch ends only after its thirtieth probe, so the wait gets a limit of ten minutes. The
    // popup stays up afterwards.
    Await(Run(), 10min);
    EXPECT_TRUE(screens.offline);
    EXPECT_THAT(screens.opened, IsEmpty());
    EXPECT_THAT(warnings, Contains(HasSubstr("30 probes")));
}

TEST_F(Launch, ARequiredUpdateOpensOnlyItsNotice) {
    // Version 9.0 is above the running program's, so the notice replaces the start screen and
    // takes the update address as its action.
    SetBackend(true, R"({"minVersion": "9.0", "update": {"url": "https://example.org/soma"}})");
    Await(Run());
    ASSERT_EQ(screens.opened.size(), 1u);
    EXPECT_TRUE(screens.Opened<AnnouncementPopupView>());
    ASSERT_TRUE(screens.opened[0].second.Holds<AnnouncementArgs>());
    const AnnouncementRecord& notice = screens.opened[0].second.Get<AnnouncementArgs>()->notice;
    EXPECT_TRUE(notice.forced);
    EXPECT_EQ(notice.action, "https://example.org/soma");
}

TEST_F(Launch, DueSlidesComeFirstAndStoriesFollowTheStartScreen) {
    // Both the slides and an announcement are enabled. The slides keep the start screen back at
    // first, and the stories come with it on the second launch.
    const std::string slides = R"({"whatsNew": {"enabled": true, "slides": [{"enabled": true,
        "english": {"title": "T", "text": "X"}}]}, "announcements": {"items": [{"id": "a", "enabled": true,
        "english": {"title": "T", "text": "X"}}]}})";
    SetBackend(true, slides);
    Await(Run());
    EXPECT_TRUE(screens.Opened<WhatsNewView>());
    EXPECT_FALSE(screens.Opened<HomeView>());

    // Marks the slides as seen. The list is emptied too, so that the checks below see the second
    // launch alone.
    preferences->SetInt(kWhatsNewShownPreference, 1);
    screens.opened.clear();
    Start();
    Await(Run());
    EXPECT_TRUE(screens.Opened<HomeView>());
    EXPECT_TRUE(screens.Opened<StoriesView>());
}

TEST_F(Launch, TheLibraryReopensOnlyACategoryThatExists) {
    // The saved route is kept but its category does not exist, so the library opens on bone
    // instead.
    Get<IUserSettings>().Set(&UserSettingsData::lastRoute, "LibraryView");
    Get<IUserSettings>().Set(&UserSettingsData::lastRouteArgument, "gone");
    Await(Get<IUserSettings>().SaveAsync());
    Await(Run());
    ASSERT_TRUE(screens.Opened<LibraryView>());
    ASSERT_TRUE(screens.opened[0].second.Holds<LibraryArgs>());
    EXPECT_EQ(screens.opened[0].second.Get<LibraryArgs>()->key, "bone");
}

TEST_F(Launch, TheBackgroundDownloadCoversEveryPreloadedLayerAndRegion) {
    const std::vector<std::string> keys = AppLauncher::ContentDownloadKeys();
    // The right side comes before the left, and a region without sides, such as the head, has a
    // single key.
    EXPECT_EQ(keys.size(), 54u);
    EXPECT_EQ(keys.front(), "bone_arm_right");
    EXPECT_EQ(keys[1], "bone_arm_left");
    EXPECT_EQ(keys[2], "bone_head");
}

} // namespace
} // namespace soma

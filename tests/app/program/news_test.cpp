// The news of the whole program, from a fresh data folder against the backend in the process, tried as a new user
// would: the what's-new slides, the stories and their actions, the strip on the home screen, the announcements the
// backend serves and the update it offers.
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "home/home_view.h"
#include "news/announcement/announcement_presenter.h"
#include "news/info/info_page.h"
#include "news/stories/stories_presenter.h"
#include "news/tips/tutorial_presenter.h"
#include "news/update/update_prompt_presenter.h"
#include "news/whats_new/whats_new_presenter.h"
#include "services/remote_config/whats_new.h"
#include "services/settings/user_settings.h"
#include "tests/support/program/whole_program.h"
#include "tools/backend/update_offer.h"
#include "ui/busy_overlay.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"
#include "viewer/screen/viewer_view.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace soma {
namespace {

using namespace testing;

// Pages would open in the browser; here they are written down.
class RecordingUrlOpener final : public IUrlOpener {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    // The list is static because the container makes the opener and the tests have no instance at
    // hand. It outlives a Restart, so links opened before and after one add up until the next
    // fixture clears them.
    inline static std::vector<std::string> opened;
};

// Programs would start; here what would start is written down, with what the file was when it would have. Its
// temporary files go to a folder of the test's own, so that runs beside it leave nothing there.
class RecordingDevice final : public Device {
public:
    // The temporary folder is made here because InstallerLeft iterates over it, and a directory
    // iterator throws on a folder that does not exist.
    explicit RecordingDevice(const DataFolder& data) : Device(data.path), temporary(TemporaryFilesOf(data)) {
        std::filesystem::create_directories(temporary);
    }

    // Static, so that a test can work out the same path from the data folder without a device of
    // its own.
    static std::filesystem::path TemporaryFilesOf(const DataFolder& data) { return data.path / "temporary"; }
    std::filesystem::path TemporaryFilesFolder() const override { return temporary; }

    // Takes down the file's bytes and modes at the moment of the call, since the installer may be
    // gone or changed by the time a test looks. lstat does not follow a symbolic link, so the
    // modes are those of the entry itself. The mask 07777 drops the file type and keeps the
    // permission bits; a file that cannot be examined gives 0. Returning true tells the caller
    // that the program started.
    bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
        struct stat file{};
        struct stat folder{};
        started.push_back({program, arguments, files::Read(program).value_or(""),
                           lstat(program.c_str(), &file) == 0 ? file.st_mode & 07777 : 0u,
                           lstat(program.parent_path().c_str(), &folder) == 0 ? folder.st_mode & 07777 : 0u});
        return true;
    }

    // StartProgram fills this by position, so the order of the fields must match the order of its
    // values.
    struct Start {
        std::filesystem::path program;
        std::vector<std::string> arguments;
        std::string bytes;
        unsigned fileMode = 0;
        unsigned folderMode = 0;
    };
    inline static std::vector<Start> started;

private:
    std::filesystem::path temporary;
};

// Sets up the container in a fixed order: the recorders take the place of the browser and of real
// programs, the home walkthrough is marked as done, and the fixture's own step comes last, so that
// it can build on the rest. The step is captured by value because the options outlive this call.
WholeProgramOptions NewsOptions(bool news, std::function<void(Container&)> more = {}) {
    return {.news = news, .install = [more](Container& container) {
                container.Bind<RecordingUrlOpener>().As<IUrlOpener>();
                container.Bind<RecordingDevice>().As<Device>();
                container.Get<Preferences>().SetInt(HomeView::kWalkthroughDonePreference, 1);
                // Calling an empty std::function throws, and the default step is empty.
                if (more)
                    more(container);
            }};
}

struct NewsProgram : Test, WholeProgram {
    // The recorders' lists are shared by the whole process, so each fixture empties them. This
    // body runs after the WholeProgram constructor, so whatever was recorded during that is
    // dropped too.
    explicit NewsProgram(bool news = true, std::function<void(Container&)> more = {})
        : WholeProgram(NewsOptions(news, std::move(more))) {
        RecordingUrlOpener::opened.clear();
        RecordingDevice::started.clear();
    }

    // Gives an empty name while no screen is open, so that a wait can poll it from the first frame
    // of a launch; without the check, Depth() - 1 would point at no screen.
    std::string TopName() {
        auto& navigation = Get<NavigationService>();
        return navigation.Depth() == 0 ? "" : navigation.At(navigation.Depth() - 1).Descriptor().Name();
    }
    // Needs an open screen of exactly the kind asked for: the cast to a reference throws
    // std::bad_cast on another one. Ask again after the window changes shape, because a screen is
    // built again then and an older reference may no longer be the one shown.
    template <class View>
    View& Top() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<View&>(navigation.At(navigation.Depth() - 1).View());
    }
    // The same rules as for Top: a screen must be open, and a presenter of another type throws.
    template <class Presenter>
    Presenter& TopPresenter() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<Presenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    // Until the screen is on top and the start-up overlay, which stays at least 3 s, has gone.
    void WaitFor(std::string_view name) {
        // The name is checked again at the end, because another screen may come on top while the
        // overlay goes. A failed ASSERT leaves this function alone, and the calling test goes on.
        Frames().RunUntil([&] { return TopName() == name; }, 120s);
        Frames().RunUntil([&] {
            const auto& busy = Get<BusyOverlay>();
            // Both are needed: with no request left, the overlay may still be waiting out its
            // shortest time before it hides.
            return busy.RequestCount() == 0 && !busy.IsHidingLater();
        });
        Frames().RunFor(0.5s);
        ASSERT_EQ(TopName(), name);
    }
    // False for an element that is hidden and for one that does not exist, so EXPECT_FALSE on this
    // holds in both cases.
    bool Displayed(std::string_view name) {
        const ui::Element* element = Ui().Find(name);
        return element && element->IsDisplayed();
    }
    // Gives an empty text when the element is missing or is no label, so that a comparison fails
    // with a readable message instead of a crash.
    std::string Text(std::string_view name) {
        const auto* label = dynamic_cast<const ui::Label*>(Ui().Find(name));
        return label ? label->Text() : "";
    }
    // The title and the text of the information page shown, each only when one alone shows.
    std::vector<std::string> ShownInfoPage() {
        // With one page shown the result has two entries, the title and then the text. A second
        // page left visible would add its own, and the ElementsAre of the tests would fail.
        std::vector<std::string> shown;
        for (const std::string_view panel : InfoPageView::kPanelNames) {
            std::string title(panel);
            // Turns the name of a panel into that of its title: 'x-panel' becomes 'x-page', where
            // 6 is the length of '-panel'. Every panel name must contain that part, since replace
            // throws when find gives npos.
            title.replace(title.find("-panel"), 6, "-page");
            if (Displayed(title))
                shown.push_back(Text(title));
            if (Displayed(panel))
                for (const ui::Element* text : Ui().Find(panel)->FindAll({.className = "info-text"}))
                    shown.push_back(dynamic_cast<const ui::Label&>(*text).Text());
        }
        return shown;
    }
    // Counts requests alone. An overlay that nobody asks for any more but that has yet to hide
    // counts as not shown here, whereas WaitFor waits for that one too.
    bool BusyShown() {
        const auto& busy = Get<BusyOverlay>();
        return busy.RequestCount() > 0;
    }
    // Each of the four shapes and themes, under build/screens/.
    void SaveAllShapes(std::string_view name) {
        // Two themes by two sizes give four pictures, such as news-stories-portrait-dark. Each
        // needs 0.6 s of frames to settle, and so does the way back, so a call lets about 3 s pass
        // in the program: anything timed on the screen goes on meanwhile.
        for (const bool dark : {false, true}) {
            Get<ThemeService>().SetTheme(dark ? Theme::Dark : Theme::Light);
            for (const glm::ivec2 size : {glm::ivec2{1280, 800}, glm::ivec2{400, 760}}) {
                GetEngine().window.Resize(size);
                Frames().RunFor(0.6s);
                Ui().SaveScreenshot(fmt::format("news-{}-{}-{}", name, size.x > size.y ? "landscape" : "portrait",
                                                dark ? "dark" : "light"));
            }
        }
        // Back to the wide, light window, which the steps after a call count on.
        GetEngine().window.Resize({1280, 800});
        Get<ThemeService>().SetTheme(Theme::Light);
        Frames().RunFor(0.6s);
    }
    // Reads lines that start with the story's id and end with the kind: 'guide shown' gives
    // 'guide' for the kind 'shown'. The space in front of the kind makes it match a whole word.
    // Order and repeats are kept, so that tests can count showings.
    std::vector<std::string> StoryEvents(std::string_view kind) {
        std::vector<std::string> ids;
        for (const std::string& line : Backend().StoryEventLog())
            if (line.ends_with(fmt::format(" {}", kind)))
                ids.push_back(line.substr(0, line.find(' ')));
        return ids;
    }
};

TEST_F(NewsProgram, ShowsTheSlidesOnceThenTheRegistrationAndNeverAgain) {
    WaitFor("WhatsNewView");
    EXPECT_FALSE(BusyShown()) << "the slides hide the start-up overlay once the first stands";
    SaveAllShapes("whats-new");
    // Taken after the pictures, because the changes of shape build the screen again.
    auto& view = Top<WhatsNewView>();
    ASSERT_EQ(view.SlideCount(), 3);
    EXPECT_EQ(Text("whats-new-title"), "The whole body in your window");
    EXPECT_FALSE(Ui().Find(WhatsNewView::kPreviousName)->IsEnabled()) << "no previous on the first slide";

    ASSERT_TRUE(Ui().Click(WhatsNewView::kNextName));
    Frames().RunFor(0.3s);
    EXPECT_EQ(Text("whats-new-title"), "Narrated lessons");
    ASSERT_TRUE(Ui().Click(WhatsNewView::kPreviousName));
    Frames().RunFor(0.3s);
    EXPECT_EQ(view.CurrentIndex(), 0);
    // Two presses with no frame between them must both count: from slide 0 to 1 and on to 2, the
    // last.
    ASSERT_TRUE(Ui().Click(WhatsNewView::kNextName));
    ASSERT_TRUE(Ui().Click(WhatsNewView::kNextName));
    Frames().RunFor(0.3s);
    EXPECT_EQ(Text("whats-new-title"), "Test yourself");
    EXPECT_FALSE(WhatsNewPresenter::WasShown(Get<Preferences>())) << "only leaving them marks them seen";
    // On the last slide the next button leaves the slides, and only then is the preference
    // written.
    ASSERT_TRUE(Ui().Click(WhatsNewView::kNextName));
    Frames().RunFor(0.5s);
    EXPECT_TRUE(WhatsNewPresenter::WasShown(Get<Preferences>()));
    // The registration follows; where the program has none, the home screen does.
    EXPECT_THAT(TopName(), AnyOf("RegistrationView", "HomeView"));
    EXPECT_EQ(Get<NavigationService>().Depth(), 1) << "opened as the root";

    Restart();
    Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
    Frames().RunFor(4s);
    EXPECT_NE(TopName(), "WhatsNewView");
}

TEST_F(NewsProgram, SlidesThatEndBeforeTheirFirstShowsStillHideTheOverlayTheLaunchLeft) {
    WaitFor("WhatsNewView");
    // An opening after the slides were seen ends at once, and still owes the overlay that the launch left up.
    Get<ILoadingScreen>().Show("");
    Get<Preferences>().SetInt(kWhatsNewShownPreference, 1);
    // Show above stands for the request that a launch leaves behind, and the preference makes the
    // slides end before they show. Both must be in place before the screen opens.
    Get<INavigationService>().Open<WhatsNewView>(WhatsNewArgs{.openedByLaunch = true});
    // Longer than the 3 s for which the overlay stays at least, so a hide that was asked for has
    // had time to happen.
    Frames().RunFor(4s);
    EXPECT_NE(TopName(), "WhatsNewView");
    EXPECT_FALSE(BusyShown());
}

// Marks the slides as seen before the program starts, so that the launch leads to the stories
// instead.
struct StoriesProgram : NewsProgram {
    StoriesProgram()
        : NewsProgram(true,
                      [](Container& container) { container.Get<Preferences>().SetInt(kWhatsNewShownPreference, 1); }) {}

    // Looked up at each call, so that it stays right when the stories are closed, opened again or
    // built again.
    StoriesView& Stories() { return Top<StoriesView>(); }
    void TapRight() { ASSERT_TRUE(Ui().Click(StoriesView::kRightZoneName)); }
};

TEST_F(StoriesProgram, PlaysEachStoryForFiveSecondsStepsOnATapAndPausesWhileHeld) {
    WaitFor("StoriesView");
    ASSERT_EQ(Stories().StoryCount(), 5);
    EXPECT_EQ(Text("story-title"), "Where our model comes from");
    EXPECT_TRUE(Displayed(StoriesView::kActionName));

    // The start-up overlay took a while to go: on the left, the first story starts again, with no new showing.
    ASSERT_TRUE(Ui().Click(StoriesView::kLeftZoneName));
    // The two checks close in on the five seconds: at 4.5 s the first story still stands, at 5.2 s
    // the second has come.
    Frames().RunFor(4.5s);
    EXPECT_EQ(Stories().CurrentIndex(), 0);
    Frames().RunFor(0.7s);
    EXPECT_EQ(Stories().CurrentIndex(), 1) << "five seconds end a story";

    TapRight();
    Frames().RunFor(0.2s);
    EXPECT_EQ(Stories().CurrentIndex(), 2) << "a short press steps on";
    ASSERT_TRUE(Ui().Click(StoriesView::kLeftZoneName));
    Frames().RunFor(0.2s);
    EXPECT_EQ(Stories().CurrentIndex(), 1) << "and on the left back";

    Frames().RunFor(2s);
    const float before = Stories().Progress();
    // The story has run about 2.2 s here. Without the pause, a hold of 4 s would carry it past its
    // end at 5 s; with it, the progress stays where it was.
    ASSERT_TRUE(Ui().Hold(StoriesView::kRightZoneName, 4s));
    EXPECT_EQ(Stories().CurrentIndex(), 1) << "a long press pauses, and its release changes no story";
    EXPECT_NEAR(Stories().Progress(), before, 0.05);
    // Counted on from 2.2 s, this brings the story to about 4.7 s, just short of its end; the
    // second after it brings 5.7 s, and the next story is on.
    Frames().RunFor(2.5s);
    EXPECT_EQ(Stories().CurrentIndex(), 1);
    Frames().RunFor(1s);
    EXPECT_EQ(Stories().CurrentIndex(), 2) << "the story goes on from where it was held";

    // Stories 0, 1, 2 and again 1 and 2 were shown: one event for each showing.
    Frames().RunFor(0.5s);
    EXPECT_THAT(StoryEvents("shown"), ElementsAre("guide", "tips", "statistics", "tips", "statistics"));

    // The third story has run about 1.2 s by now. The pictures take 3 s and the wait after them
    // 0.5 s, which makes about 4.7 s: a longer wait would pass 5 s and add the showing of the
    // fourth story to the log.
    SaveAllShapes("stories");
    Frames().RunFor(0.5s);
    EXPECT_EQ(StoryEvents("shown").size(), 5u) << "a screen built again for another shape is no new showing";
}

TEST_F(StoriesProgram, ANonDismissibleStoryWaitsForItsActionAndTheLastOneCompletesEach) {
    // Every story of the program's own can be left; here the backend makes the update's one that must be answered.
    Restart([&] {
        nlohmann::json config =
            nlohmann::json::parse(files::Read(SourceFolder() / "assets/config/remote_config.json").value());
        // Entry 3 of the list is the story at index 3, the one with the id 'update'. A changed
        // order in the asset would move the flag to another story.
        config["announcements"]["items"][3]["dismissible"] = false;
        files::Replace(folder / "backend" / "remote_config.json", config.dump());
    });
    WaitFor("StoriesView");
    // Three taps lead from story 0 to story 3, with a few frames after each for the step to
    // happen.
    for (int step = 0; step < 3; ++step) {
        TapRight();
        Frames().RunFor(0.2s);
    }
    ASSERT_EQ(Stories().CurrentIndex(), 3);
    EXPECT_EQ(Text("story-title"), "A new version is out");
    EXPECT_FALSE(Displayed(StoriesView::kCloseName));
    // Well over the five seconds that would end another story.
    Frames().RunFor(8s);
    TapRight();
    Frames().RunFor(0.2s);
    EXPECT_EQ(Stories().CurrentIndex(), 3) << "it neither advances nor takes a tap";

    // From the home screen, the last story.
    Get<INavigationService>().GoBack();
    WaitFor("HomeView");
    // Opens straight at index 4, the last of the five, so that its end is the end of the stories.
    Get<INavigationService>().Open<StoriesView>(StoriesArgs{.startIndex = 4});
    WaitFor("StoriesView");
    Frames().RunFor(5.5s);
    EXPECT_EQ(TopName(), "HomeView") << "the end of the last story leaves the stories";
    Frames().RunFor(0.5s);
    // All five are expected once each, in whatever order, although the story at index 3 was left
    // without an answer: finishing the last one completes the rest.
    EXPECT_THAT(StoryEvents("completed"), UnorderedElementsAre("guide", "tips", "statistics", "update", "library"));
    EXPECT_GT(Get<PrefsFlags>().GetStoredNumber(), 0) << "the version whose stories were finished";
}

TEST_F(StoriesProgram, EachActionOpensItsPageOrScreen) {
    WaitFor("StoriesView");
    ASSERT_TRUE(Ui().Click(StoriesView::kActionName));
    Frames().RunFor(0.3s);
    EXPECT_THAT(RecordingUrlOpener::opened, ElementsAre("https://www.bodyparts3d.org/"));
    EXPECT_EQ(TopName(), "StoriesView") << "a page keeps the stories open";

    // The index of each story with the screen that its action must open. Story 0 is missing
    // because it opens a page in the browser and was tried above.
    const std::pair<int, std::string_view> screens[] = {
        {1, "TipsPanelView"}, {2, "QuizStatsView"}, {3, "UpdatePromptView"}, {4, "LibraryView"}};
    for (const auto& [index, screen] : screens) {
        Get<INavigationService>().Open<StoriesView>(StoriesArgs{.startIndex = index});
        WaitFor("StoriesView");
        ASSERT_EQ(Stories().CurrentIndex(), index);
        ASSERT_TRUE(Ui().Click(StoriesView::kActionName));
        Frames().RunFor(1s);
        if (screen == std::string_view("TipsPanelView")) {
            // The tips teach on the model: it loads under them, and the loading goes back to them.
            auto& navigation = Get<NavigationService>();
            // Looks through the whole stack and not just at its top, because the loading screen
            // may still lie beneath the tips when they are already the top one.
            const auto loading = [&] {
                for (std::size_t at = 0; at < navigation.Depth(); ++at)
                    if (navigation.At(at).Descriptor().Name() == "ContentLoadingView")
                        return true;
                return false;
            };
            Frames().RunUntil([&] { return TopName() == screen && !loading(); }, 60s);
            // This program has no body, so that the load says it found nothing to show.
            CloseShownPopup();
            Frames().RunFor(0.5s);
            // Depth() - 2 is the screen directly beneath the tips: the viewer whose model they
            // teach on.
            EXPECT_EQ(navigation.At(navigation.Depth() - 2).Descriptor().Name(), "ViewerView");
        }
        EXPECT_EQ(TopName(), screen);
    }
    Frames().RunFor(0.5s);
    // One event for each press, in the order of the presses.
    EXPECT_THAT(StoryEvents("action"), ElementsAre("guide", "tips", "statistics", "update", "library"));
}

TEST_F(StoriesProgram, TheHomeStripOpensTheStoryUnderAPressAndDragsSideways) {
    WaitFor("StoriesView");
    ASSERT_TRUE(Ui().Click(StoriesView::kCloseName));
    WaitFor("HomeView");
    auto& strip = Top<HomeView>().Stories();
    ASSERT_EQ(strip.CardCount(), 5);
    Ui().SaveScreenshot("news-home-strip");

    // The pointer ends about 7 px away, further than the 6 px that count as a drag below. The
    // limit therefore holds for each direction by itself and not for the length of the way.
    ASSERT_TRUE(Ui().Drag("story-card-1", {-5, 5}, 5)) << "5 px either way is still a press";
    Frames().RunFor(0.5s);
    ASSERT_EQ(TopName(), "StoriesView");
    EXPECT_EQ(Stories().CurrentIndex(), 1);
    Get<INavigationService>().GoBack();
    WaitFor("HomeView");

    ASSERT_TRUE(Ui().Click("story-card-2"));
    Frames().RunFor(0.5s);
    ASSERT_EQ(TopName(), "StoriesView");
    EXPECT_EQ(Stories().CurrentIndex(), 2) << "the card's own story";
    Get<INavigationService>().GoBack();
    WaitFor("HomeView");

    // In a window 400 wide the five cards do not fit, which gives the row somewhere to go. The
    // strip is looked up again, as the new shape builds the screen anew.
    GetEngine().window.Resize({400, 760});
    Frames().RunFor(1s);
    auto& narrow = Top<HomeView>().Stories();
    ASSERT_TRUE(Ui().Drag("story-card-0", {-6, 0}, 3));
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "HomeView") << "6 px sideways is a drag";
    EXPECT_GT(narrow.Offset(), 0);
    // Far more than the row is long, so the offset read next is the greatest one it can have; the
    // drag after it must leave exactly that value.
    ASSERT_TRUE(Ui().Drag("story-card-1", {-2000, 0}, 6));
    const float most = narrow.Offset();
    EXPECT_GT(most, 100);
    ASSERT_TRUE(Ui().Drag("story-card-4", {-200, 0}, 4));
    EXPECT_EQ(narrow.Offset(), most) << "the row stops at its end";
    ASSERT_TRUE(Ui().Drag("story-card-4", {0, 40}, 4));
    EXPECT_EQ(narrow.Offset(), most) << "up and down moves it not";
    EXPECT_EQ(TopName(), "HomeView");
    Ui().SaveScreenshot("news-home-strip-portrait");

    // Home's link of information opens the sources and licences; its drop-down leads to the other two pages, the
    // title following, and a page opened without one asked for is the one chosen last. Back comes home.
    ASSERT_TRUE(Ui().Click("home-info"));
    WaitFor("InfoPageView");
    EXPECT_THAT(ShownInfoPage(), ElementsAre("Sources and licences", HasSubstr("BodyParts3D, © The Database Center")));
    SaveAllShapes("info-sources");
    ASSERT_TRUE(Ui().Click(InfoPageView::kPagesName));
    Frames().RunFor(0.5s);
    ASSERT_TRUE(Ui().ClickText("What is kept on this device"));
    Frames().RunFor(0.5s);
    EXPECT_THAT(ShownInfoPage(), ElementsAre("What is kept on this device", HasSubstr("only you can read")));
    SaveAllShapes("info-privacy");
    EXPECT_THAT(ShownInfoPage(), ElementsAre("What is kept on this device", HasSubstr("only you can read")))
        << "the window's new shapes keep the choice";
    ASSERT_TRUE(Ui().Click(InfoPageView::kBackName));
    WaitFor("HomeView");
    Get<INavigationService>().Open<InfoPageView>();
    WaitFor("InfoPageView");
    EXPECT_THAT(ShownInfoPage(), ElementsAre("What is kept on this device", HasSubstr("only you can read")));
    ASSERT_TRUE(Ui().Click(InfoPageView::kBackName));
    WaitFor("HomeView");
}

// Starts without the slides and the stories, so that they do not stand between the launch and the
// announcement.
struct AnnouncementProgram : NewsProgram {
    AnnouncementProgram() : NewsProgram(false) {}
};

TEST_F(AnnouncementProgram, AForcedAnnouncementComesFirstAndStaysAfterItsLinkOpens) {
    // Set before the restart, because the announcement is expected from the launch itself.
    Backend().SetAnnouncement("forced");
    Restart();
    WaitFor("AnnouncementPopupView");
    EXPECT_EQ(Text(AnnouncementPopupView::kTitleName), "This version is no longer supported");
    EXPECT_FALSE(Displayed(AnnouncementPopupView::kCloseName));
    SaveAllShapes("announcement-forced");
    ASSERT_TRUE(Ui().Click(AnnouncementPopupView::kActionName));
    Frames().RunFor(0.5s);
    EXPECT_THAT(RecordingUrlOpener::opened, ElementsAre("https://soma.example/download"));
    EXPECT_EQ(TopName(), "AnnouncementPopupView");

    Restart();
    WaitFor("AnnouncementPopupView"); // And again at every start.
}

TEST_F(AnnouncementProgram, ADismissibleAnnouncementFollowsTheFirstScreenOnceAndClosesHome) {
    Backend().SetAnnouncement("dismissible");
    Restart();
    WaitFor("HomeView");
    // Gives an announcement that follows the first screen with a delay the time to appear, so that
    // its absence means something.
    Frames().RunFor(5s);
    ASSERT_EQ(TopName(), "HomeView") << "the first one an installation hears of is taken as seen";

    // An installation that knew an older one is told of this one.
    Get<IUserSettings>().Set(&UserSettingsData::knownUpdateVersion, 1);
    // The older version must be saved before the restart, or the next start would not find it.
    Await(Get<IUserSettings>().SaveAsync());
    Restart();
    // Two plain waits instead of WaitFor, which lets more frames pass before its last check: the
    // announcement could cover the home screen by then, and that check would fail.
    Frames().RunUntil([&] { return TopName() == "HomeView"; }, 60s);
    Frames().RunUntil([&] { return TopName() == "AnnouncementPopupView"; }, 10s);
    ASSERT_EQ(Get<NavigationService>().At(0).Descriptor().Name(), "HomeView") << "after the first screen";
    WaitFor("AnnouncementPopupView");
    EXPECT_TRUE(Displayed(AnnouncementPopupView::kCloseName));
    Ui().SaveScreenshot("news-announcement-dismissible");
    ASSERT_TRUE(Ui().Click(AnnouncementPopupView::kCloseName));
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "HomeView");

    Restart();
    WaitFor("HomeView");
    Frames().RunFor(5s);
    EXPECT_EQ(TopName(), "HomeView") << "shown once";
}

// Gives backend and program the two halves of one new key pair: the private key goes where the
// backend signs from, the public one, in Base64, where the program looks for it. They must belong
// together, or a good installer would be refused as well. The restart comes after both files, so
// that the run under test starts with them.
struct UpdateProgram : NewsProgram {
    UpdateProgram() : NewsProgram(false) {
        const crypto::Ed25519KeyPair pair = crypto::GenerateEd25519();
        files::Replace(backend::UpdateSigningKeyFile(contentFolder), pair.privateKey);
        files::Replace(contentFolder / kUpdateKeyResource, crypto::ToBase64(pair.publicKey));
        Restart();
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        WaitFor("HomeView");
    }
    UpdateProgram(const UpdateProgram&) = delete;

    // A test sets the fault of the backend before calling this, since the refresh fetches what the
    // prompt will work with. It is awaited before the prompt opens.
    void OpenPrompt() {
        // The remote configuration names the installer that the backend offers now.
        Await(Get<IRemoteConfigService>().RefreshAsync(RemoteConfigRequest::Create("en", "")));
        Get<INavigationService>().OpenByName("UpdatePromptView");
        WaitFor("UpdatePromptView");
    }
    // Presses the button and runs until the download has ended, well or badly. The presenter is
    // looked up on top of the stack at each check, so the prompt must stay there meanwhile.
    void Update() {
        ASSERT_TRUE(Ui().Click(UpdatePromptView::kUpdateName));
        Frames().RunUntil([&] { return !TopPresenter<UpdatePromptPresenter>().IsDownloading(); }, 30s);
        Frames().RunFor(0.3s);
    }
    // Whether an installer is left in the program's temporary folder.
    bool InstallerLeft() {
        // Only a folder that starts with 'soma-update-' and still holds the installer counts; an
        // emptied folder does not.
        const std::filesystem::path temporary = RecordingDevice::TemporaryFilesOf(Get<DataFolder>());
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            if (entry.path().filename().string().starts_with("soma-update-") &&
                std::filesystem::exists(entry.path() / UpdatePromptPresenter::kInstallerName))
                return true;
        return false;
    }
};

TEST_F(UpdateProgram, RefusesAWrongDigestAndAWrongSignatureAndLeavesNoFile) {
    // Each fault is tried with a prompt opened anew, and the message must name the check that
    // failed: 'checksum' for the digest, 'signature' for the signature.
    for (const std::string fault : {"digest", "signature"}) {
        Backend().SetUpdateFault(fault);
        OpenPrompt();
        Update();
        EXPECT_TRUE(RecordingDevice::started.empty()) << fault;
        EXPECT_FALSE(GetEngine().loop.IsQuitRequested());
        EXPECT_TRUE(Displayed(UpdatePromptView::kErrorName));
        EXPECT_THAT(Text(UpdatePromptView::kErrorName), HasSubstr(fault == "digest" ? "checksum" : "signature"));
        EXPECT_FALSE(InstallerLeft());
        Ui().SaveScreenshot(fmt::format("news-update-wrong-{}", fault));
        Get<INavigationService>().GoBack();
        Frames().RunFor(0.5s);
    }
}

TEST_F(UpdateProgram, DownloadsWithProgressStartsTheCheckedInstallerAndQuits) {
    Backend().SetUpdateFault("");
    OpenPrompt();
    SaveAllShapes("update-prompt");
    Update();
    ASSERT_EQ(RecordingDevice::started.size(), 1u);
    // Refers into the static list, so it holds as long as no further start is recorded.
    const RecordingDevice::Start& start = RecordingDevice::started.front();
    EXPECT_EQ(start.bytes, backend::kLocalInstaller);
    EXPECT_EQ(start.fileMode, 0700u);
    EXPECT_EQ(start.folderMode, 0700u) << "a folder of the user's alone";
    // The installer lies two levels down: in a folder of its own inside the temporary folder.
    EXPECT_EQ(start.program.parent_path().parent_path(), RecordingDevice::TemporaryFilesOf(Get<DataFolder>()));
    EXPECT_THAT(start.arguments, ElementsAre("--from-version", "1.0"));
    EXPECT_EQ(Top<UpdatePromptView>().Progress(), 1.0f);
    EXPECT_TRUE(GetEngine().loop.IsQuitRequested());
    // Nothing real was started that could use the installer, so the test removes its folder.
    std::filesystem::remove_all(start.program.parent_path());
}

TEST_F(UpdateProgram, LaterCancelsTheDownloadAndStartsNothing) {
    // Limited to the path of the installer, so that the refresh in OpenPrompt is still answered.
    Backend().SetFault(backend::BackendFault::Stall, "/updates/installer");
    OpenPrompt();
    ASSERT_TRUE(Ui().Click(UpdatePromptView::kUpdateName));
    Frames().RunFor(0.5s);
    EXPECT_FALSE(Ui().Find(UpdatePromptView::kUpdateName)->IsEnabled()) << "one download at a time";
    Frames().RunUntil([&] { return Backend().StalledRequests() > 0; }, 10s);
    Frames().RunFor(0.5s);
    // A second request would show here as 2.
    EXPECT_EQ(Backend().StalledRequests(), 1);
    ASSERT_TRUE(Ui().Click(UpdatePromptView::kLaterName));
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "HomeView");
    // The backend answers again, so that a download which had not been cancelled could now finish
    // and start the installer within the 3 s. While it stalled, the checks below would hold
    // without any cancelling.
    Backend().SetFault(backend::BackendFault::None);
    Frames().RunFor(3s);
    EXPECT_TRUE(RecordingDevice::started.empty());
    EXPECT_FALSE(GetEngine().loop.IsQuitRequested());
}

struct TipsProgram : NewsProgram {
    TipsProgram() : NewsProgram(false) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        WaitFor("HomeView");
    }

    // Into the window's input, as the mouse gives it, so that it reaches the model as well as the interface.
    void Send(InputEvent event) { GetEngine().input.Queue(std::move(event)); }
    // Gives times that strictly grow. Events queued within one frame would otherwise carry the
    // same time: with the clock at 2.000 s, the first call gives 2.000 and the second 2.001.
    Seconds Now() {
        time = std::max(time + Seconds(0.001), GetEngine().ui.Now());
        return time;
    }
    // Takes places in the units of the interface and multiplies them by its scale for the window:
    // at a scale of 2, {640, 250} becomes {1280, 500}. The pointer moves there before the button
    // goes down. The way is cut into equal steps with a frame after each: 120 in 6 steps gives 20,
    // 40 and so on to 120, and the release comes at that same end.
    void DragAt(Vec2 at, Vec2 by, int steps, MouseButton button = MouseButton::Left) {
        const float scale = GetEngine().ui.Scale();
        const Vec2 start = at * scale;
        Send(PointerInput{.kind = PointerInput::Kind::Move, .position = start, .time = Now()});
        Send(PointerInput{.kind = PointerInput::Kind::Down, .position = start, .button = button, .time = Now()});
        Frames().RunFrames(1);
        for (int step = 1; step <= steps; ++step) {
            Send(PointerInput{.kind = PointerInput::Kind::Move,
                              .position = start + by * scale * (static_cast<float>(step) / steps),
                              .button = button,
                              .time = Now()});
            Frames().RunFrames(1);
        }
        Send(PointerInput{
            .kind = PointerInput::Kind::Up, .position = start + by * scale, .button = button, .time = Now()});
        Frames().RunFrames(2);
    }
    // The move comes first, so that the pointer is over the model when the wheel turns. The place
    // is scaled like that of a drag, the notches are not.
    void WheelAt(Vec2 at, Vec2 notches) {
        const Vec2 place = at * GetEngine().ui.Scale();
        Send(PointerInput{.kind = PointerInput::Kind::Move, .position = place, .time = Now()});
        Send(WheelInput{.position = place, .notches = notches});
        Frames().RunFrames(2);
    }

    // The last time given out by Now, which the next one must exceed.
    Seconds time{};
};

TEST_F(TipsProgram, TeachesTurningMovingAndZoomingByRealGesturesOnTheModel) {
    // The viewer opens before the tips, so that a model lies beneath the panel to take the
    // gestures.
    Get<INavigationService>().Open<ViewerView>();
    WaitFor("ViewerView");
    Get<INavigationService>().OpenByName("TipsPanelView");
    WaitFor("TipsPanelView");
    SaveAllShapes("tips-panel");
    // Taken after the pictures, since the presenter of the panel that stood before them may be
    // gone.
    auto& tips = TopPresenter<TutorialPresenter>();
    auto& panel = Top<TipsPanelView>();
    EXPECT_EQ(tips.StepIndex(), 0) << "a panel built again for another shape starts its lessons";
    EXPECT_EQ(Text(TipsPanelView::kTitleName), "Turn the model");

    // The model lies around the panel: drags above it turn the body.
    const Vec2 model{640, 250};
    // Repeats the gesture until the lesson moves on. The limit of 100 ends the loop when turning
    // has no effect, and the check after it then fails.
    for (int drag = 0; drag < 100 && tips.StepIndex() == 0; ++drag)
        DragAt(model, {120, 0}, 6);
    EXPECT_EQ(tips.StepIndex(), 1) << "turning fills the first lesson";
    EXPECT_EQ(Text(TipsPanelView::kTitleName), "Move the model");
    EXPECT_EQ(panel.ProgressText(), "0%");

    // The right button moves the model where the left one turns it.
    for (int turn = 0; turn < 100 && tips.StepIndex() == 1; ++turn)
        DragAt(model, {60, 30}, 4, MouseButton::Right);
    EXPECT_EQ(tips.StepIndex(), 2) << "moving fills the second";

    // Ten notches are enough, so 20 leave room and still end the loop if the wheel does nothing.
    for (int turn = 0; turn < 20 && !tips.IsFinished(); ++turn)
        WheelAt(model, {0, 1});
    EXPECT_TRUE(tips.IsFinished()) << "ten notches of the wheel fill the third";
    EXPECT_TRUE(Displayed(TipsPanelView::kFinishName));
    Ui().SaveScreenshot("news-tips-finished");

    // Previous and next lead nowhere; finish goes back to the viewer.
    ASSERT_TRUE(Ui().Click(TipsPanelView::kPreviousName));
    // Going back from the finished state must not open a lesson again.
    EXPECT_TRUE(tips.IsFinished());
    ASSERT_TRUE(Ui().Click(TipsPanelView::kFinishName));
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "ViewerView");
}

} // namespace
} // namespace soma

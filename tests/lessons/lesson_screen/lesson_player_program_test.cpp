// The narrated lesson screen in the whole program over the small test body: a small lesson, its cue table and its
// narration are played on the hand-driven clock, and what the model shows is checked cue by cue.
#include "content/library/lesson_cue_table.h"
#include "engine/io/files.h"
#include "engine/ui/label.h"
#include "home/home_view.h"
#include "lessons/audio_player.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_screen/lesson_player_presenter.h"
#include "lessons/structure_focus.h"
#include "model/selection_controller.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// What the content tool makes of the small test body for a lesson: an item whose links name its structures, the
// times of some of them, and a narration. Here the test makes them.
struct SmallLesson final : IContentItemSource {
    const ContentItem* GetItem(std::string_view id) const override {
        const auto found =
            std::ranges::find_if(items, [&](const ContentItem& item) { return text::EqualsIgnoreCase(item.id, id); });
        return found != items.end() ? &*found : nullptr;
    }
    const std::vector<ContentItem>& Items() const override { return items; }

    // The last link, to the shoulder blade, gets no time in the cue table, so its time has to come
    // from its place in the text. The second item has neither links nor a narration.
    std::vector<ContentItem> items{
        {.id = "lesson-arm",
         .partPatterns = {"bone_arm"},
         .title = "The bones of the arm",
         .body = "The [humerus](<Humerus (r)>) is the bone of the upper arm. Its [head](<Humerus (r)_Caput humeri>) "
                 "turns in the shoulder blade. Below the elbow lies the [radius](<Radius (r)>), and far from all of "
                 "them the [shoulder blade](<Scapula (r)>) ends the lesson."},
        {.id = "lesson-silent", .partPatterns = {"bone_arm"}, .title = "Without a voice", .body = "Nothing to hear."},
    };
};

// The cue times of 2, 4 and 6 s, the run lengths and the "0:12" labels of the tests all rest on
// this length.
constexpr Seconds kNarration = 12s;

// The order of the bases matters: ProgramScreens must be built before WholeProgram, whose options
// are made from it.
struct LessonProgram : Test, ProgramScreens, WholeProgram {
    // Static, because it runs while the bases are still being built and may use nothing of the
    // fixture but the screens. It writes the narration file before the program exists.
    static WholeProgramOptions Options(ProgramScreens& screens) {
        // The narration among the built-in ones; 12 s of silence.
        AudioClip clip;
        clip.samples.resize(static_cast<std::size_t>(kNarration.count() * clip.sampleRate));
        files::Replace(screens.resources / "narration/lesson-arm_en.ogg", EncodeAudio(clip, AudioFormat::Ogg));
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        // The install step of the screens is kept by copy and run first, then the lesson source is
        // bound. Assigning without this wrapper would drop what the screens install.
        options.install = [install = options.install](Container& container) {
            if (install)
                install(container);
            container.BindValue(SmallLesson()).As<IContentItemSource>();
        };
        return options;
    }

    LessonProgram() : WholeProgram(Options(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        Frames().RunFor(3.5s);
        GetEngine().preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
        // These times are in seconds, unlike the milliseconds of the scene controller's own table.
        Get<ILessonCueTable>().SetCues("lesson-arm",
                                       {{"Humerus (r)", 2}, {"Humerus (r)_Caput humeri", 4}, {"Radius (r)", 6}});
        shown = Get<ILessonSceneController>().cueShown.Connect(
            [this](const std::optional<std::string>& key) { keys.push_back(key.value_or("(several)")); });
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    // Waits for the lesson screen to be on top and then for its opening to end, so that lesson,
    // model and player are ready on return. It does not suit a lesson that cannot open: that
    // screen goes back by itself, so those tests call the navigation directly.
    void Open(std::string item) {
        Get<INavigationService>().Open<LessonPlayerView>(LessonArgs{.key = std::move(item)});
        Frames().RunUntil([&] { return TopName() == "LessonPlayerView"; });
        auto& navigation = Get<NavigationService>();
        // The last entry of the stack is the top screen. The cast throws if its presenter is of
        // another type.
        auto& presenter = dynamic_cast<LessonPlayerPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
        Frames().RunUntil([&] { return !presenter.Opening().IsRunning(); }, 120s);
    }
    SceneObject* Part(std::string_view name) { return GetEngine().scene.Find(name, Inactive::Include); }
    bool IsShown(std::string_view name) {
        SceneObject* part = Part(name);
        return part && part->IsActiveInHierarchy();
    }
    std::vector<SceneObject*> Selected() { return Get<ISelectionController>().Selected(); }
    std::string Text(std::string_view name) {
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        return label ? label->Text() : std::string("<none>");
    }
    // An element that does not exist counts as not displayed, so expecting false does not prove
    // that it is there.
    bool IsDisplayed(std::string_view name) {
        ui::Element* element = Ui().Find(name);
        return element && element->IsDisplayed();
    }
    // The screen in three shapes of the window, both themes, and in Russian. A new shape builds the screen again,
    // which opens the lesson again from its start; the pictures wait for its first cue.
    void SaveLooks(std::string_view name, Seconds into) {
        // Saves nine pictures: for each of three shapes one in each theme, then a light one in
        // Russian.
        ThemeService& theme = Get<ThemeService>();
        for (const auto& [size, shape] :
             {std::pair{glm::ivec2(1280, 800), "landscape"}, {{900, 900}, "square"}, {{420, 820}, "portrait"}}) {
            GetEngine().window.Resize(size);
            // The time to run in each shape before its pictures, chosen by the caller to get past
            // the cue it wants to see.
            Frames().RunFor(into);
            for (const auto& [look, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                theme.SetTheme(look);
                Frames().RunFrames(5);
                Ui().SaveScreenshot(fmt::format("lessons/{}-{}-{}", name, shape, tone));
            }
            // Theme and language are both put back within the round, so that each shape starts
            // light and in English.
            theme.SetTheme(Theme::Light);
            Get<ILocalizationService>().SetLanguage("ru");
            Frames().RunFrames(5);
            Ui().SaveScreenshot(fmt::format("lessons/{}-{}-light-ru", name, shape));
            Get<ILocalizationService>().SetLanguage("en");
        }
        // Leaves the wide window behind, since the caller may go on clicking in the screen.
        GetEngine().window.Resize({1280, 800});
        Frames().RunFor(0.5s);
    }

    std::vector<std::string> keys;
    Connection shown;
};

TEST_F(LessonProgram, TheNarrationMovesTheModelCueByCue) {
    // Set before the lesson opens, so that there is something for the screen to switch off and, on
    // leaving, to give back.
    Get<IUserSettings>().Set(&UserSettingsData::audioFlags, PartAudioKinds::Both);
    Open("lesson-arm");
    IAudioPlayer& player = Get<IAudioPlayer>();
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(Text(LessonPlayerView::kTitleName), "The bones of the arm");
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPauseName));
    EXPECT_FALSE(IsDisplayed(LessonPlayerView::kPlayName));
    EXPECT_FALSE(IsDisplayed(LessonPlayerView::kSilentName));
    EXPECT_EQ(Text(LessonPlayerView::kRemainingName), "0:12");
    // The lesson's scene is its bones, and the spoken names are off while the narration speaks.
    EXPECT_TRUE(IsShown("Humerus (r)") && IsShown("Radius (r)") && IsShown("Scapula (r)"));
    EXPECT_EQ(Get<IUserSettings>().Values().audioFlags, PartAudioKinds::None);
    EXPECT_THAT(keys, IsEmpty());

    // A tenth of a second past the cue at 2 s leaves room for the frames. The same slack carries
    // through the runs below: 4.1 s, then 6.1 s.
    Frames().RunFor(2.1s);
    EXPECT_THAT(keys, ElementsAre("Humerus (r)"));
    EXPECT_THAT(Selected(), ElementsAre(Part("Humerus (r)")));
    EXPECT_EQ(Text(LessonPlayerView::kElapsedName), "0:02");

    Frames().RunFor(2s);
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Humerus (r)_Caput humeri"));
    // The bare landmark name finds the pin under its host, as does the full key with the host's
    // name in front.
    SceneObject* pin = StructureFocusService::FindLandmarkObject(Part("Humerus (r)"), "Caput humeri");
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->IsActiveInHierarchy());
    EXPECT_THAT(Selected(), Contains(Part("Humerus (r)")));

    // Paused, the narration and the lesson wait; play goes on from there.
    ASSERT_TRUE(Ui().Click(LessonPlayerView::kPauseName));
    // Long enough that a narration still running would reach 7.1 s and fire the radius. The
    // position has to stay near 4.1 s, with two keys.
    Frames().RunFor(3s);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(player.Position().count(), 4.1, 0.1);
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPlayName));
    EXPECT_THAT(keys, SizeIs(2));
    ASSERT_TRUE(Ui().Click(LessonPlayerView::kPlayName));
    // Going on from 4.1 s reaches 6.1 s, just past the radius. A start from the beginning would
    // only get to 2 s.
    Frames().RunFor(2s);
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Humerus (r)_Caput humeri", "Radius (r)"));
    EXPECT_THAT(Selected(), ElementsAre(Part("Radius (r)")));

    // The shoulder blade has no time of its own: its link's place in the text puts it near the end.
    Frames().RunFor(6s);
    // From 6.1 s the six seconds lead past the end at 12 s, so the cue placed by the text must
    // have fired by then. The player has stopped by itself, and play is offered again.
    EXPECT_THAT(keys, ElementsAre("Humerus (r)", "Humerus (r)_Caput humeri", "Radius (r)", "Scapula (r)"));
    EXPECT_THAT(Selected(), ElementsAre(Part("Scapula (r)")));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPlayName));
    EXPECT_EQ(Text(LessonPlayerView::kElapsedName), "0:12");
    EXPECT_EQ(Text(LessonPlayerView::kRemainingName), "0:00");

    // Back: the lesson ends, its model goes with its key, and the spoken names are the user's again.
    ASSERT_TRUE(Ui().Click(LessonPlayerView::kBackName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
    // Null even though hidden parts would be found: the model has left the scene and is not merely
    // hidden.
    EXPECT_FALSE(Part("Humerus (r)"));
    EXPECT_EQ(Get<IUserSettings>().Values().audioFlags, PartAudioKinds::Both);
    EXPECT_FALSE(player.HasClip() && player.IsPlaying());
}

TEST_F(LessonProgram, ANewWindowShapeGoesOnWithTheLessonWhereItWas) {
    Open("lesson-arm");
    IAudioPlayer& player = Get<IAudioPlayer>();
    Frames().RunFor(2.1s);
    ASSERT_THAT(keys, ElementsAre("Humerus (r)"));

    // The new shape puts another screen in place while the player runs. Going on from 2.1 s, the
    // position is about 3.1 s a second later; a restart would be near 1 s, hence the bound of 2.5.
    GetEngine().window.Resize({360, 640});
    Frames().RunFor(1s);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GT(player.Position().count(), 2.5) << "not from the start";
    EXPECT_TRUE(IsShown("Humerus (r)") && IsShown("Radius (r)") && IsShown("Scapula (r)"));
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPauseName));
    Frames().RunFor(1.5s);
    // About 4.6 s by now, past the landmark at 4 s. Contains leaves room for the new screen to
    // show earlier cues again.
    EXPECT_THAT(keys, Contains("Humerus (r)_Caput humeri")) << "the cues go on in the new screen";

    // The pause comes right before the next change of shape, so the new screen has to take the
    // paused state from the old one.
    ASSERT_TRUE(Ui().Click(LessonPlayerView::kPauseName));
    GetEngine().window.Resize({1280, 800});
    Frames().RunFor(1s);
    EXPECT_FALSE(player.IsPlaying()) << "a paused lesson stays paused";
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPlayName));
}

TEST_F(LessonProgram, TheScreenInEveryShapeAndTheme) {
    Open("lesson-arm");
    // 2.3 s gets past the first cue at 2 s, so the humerus is the structure in the pictures.
    SaveLooks("lesson-humerus", 2.3s);
}

TEST_F(LessonProgram, ALessonWithoutNarrationWaitsPausedAndNoLessonGoesBack) {
    // No narration was written for this item. The lesson still opens and shows its bones, but play
    // is disabled and the silent notice is displayed.
    Open("lesson-silent");
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kPlayName));
    EXPECT_FALSE(IsDisplayed(LessonPlayerView::kPauseName));
    EXPECT_TRUE(IsDisplayed(LessonPlayerView::kSilentName));
    EXPECT_FALSE(Ui().Find(LessonPlayerView::kPlayName)->IsEnabled());
    EXPECT_TRUE(IsShown("Humerus (r)"));
    SaveLooks("lesson-silent", 1s);
    ASSERT_TRUE(Ui().Click(LessonPlayerView::kBackName));
    Frames().RunFor(1s);

    // An empty key and an unknown one end alike: the screen leaves by itself and home is on top
    // again.
    Get<INavigationService>().Open<LessonPlayerView>(LessonArgs{});
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
    Get<INavigationService>().Open<LessonPlayerView>(LessonArgs{.key = "no such lesson"});
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
}

TEST_F(LessonProgram, LeavingWhileTheLessonLoadsStopsIt) {
    Get<INavigationService>().Open<LessonPlayerView>(LessonArgs{.key = "lesson-arm"});
    // Two frames let the opening begin without waiting for it, so that going back meets a lesson
    // that is still loading.
    Frames().RunFrames(2);
    Get<INavigationService>().GoBack();
    // Past the cues at 2 s and 4 s, so a lesson that had kept playing would have left keys behind.
    Frames().RunFor(5s);
    EXPECT_EQ(TopName(), "HomeView");
    EXPECT_FALSE(Get<IAudioPlayer>().IsPlaying());
    EXPECT_THAT(keys, IsEmpty());
}

TEST(LessonPlayerPresenter, CueTimesComeFromTheTableThenFromTheLinksPlacesInTheText) {
    LessonTextParser parser;
    // 500 characters before a link of the heart, and a link to a picture, which is no cue.
    const ContentItem item{.body = std::string(500, 'a') + "[x](<Cor>) [y](<image:p.png>) [z](<HEART>) [w](<Pulmo>)" +
                                   std::string(445, 'b')};
    // Names match whatever their case: the second entry for the heart replaces the time of the
    // first but keeps its spelling, "heart" with 4000. The time below zero becomes 0, and the
    // blank name is dropped.
    const std::vector<LessonCue> entries{{"heart", 2.5}, {"Heart", 4}, {"Hepar", -3}, {" ", 1}};
    const CueTimes table = LessonPlayerPresenter::BuildCueTable(parser, item, entries, 120s);
    std::vector<std::pair<std::string, double>> times(table.begin(), table.end());
    // Entries come first, then the links that have none, in text order. The place is counted in
    // the raw body with its markup: Cor starts at 500 of 1000 characters, so at half of 120 s, and
    // Pulmo at 543, about 65160 ms. The link to HEART adds nothing, as the table has it already.
    EXPECT_THAT(times, ElementsAre(Pair("heart", 4000), Pair("Hepar", 0), Pair("Cor", 60000),
                                   Pair("Pulmo", DoubleNear(120000.0 * 543 / 1000, 1))));
    // A narration of no length counts as a thousandth of a second.
    EXPECT_THAT(LessonPlayerPresenter::BuildCueTable(parser, item, {}, 0s).Find("Cor"), Pointee(DoubleNear(0.5, 1e-6)));
}

TEST(LessonPlayerPresenter, TimesAreFormattedAndKeysSplit) {
    using namespace std::chrono;
    // Hours are counted as minutes, with no field of their own.
    EXPECT_EQ(LessonPlayerView::FormatPlaybackTime(1h + 2min + 5s), "62:05");
    // Whole days are dropped before the minutes are counted, so 24 h 3 min 4 s reads as 3:04. A
    // negative time reads as zero.
    EXPECT_EQ(LessonPlayerView::FormatPlaybackTime(days(1) + 3min + 4s), "3:04");
    EXPECT_EQ(LessonPlayerView::FormatPlaybackTime(-5s), "0:00");
    // Each string is split at its commas, and the pieces are trimmed. Empty pieces vanish, whether
    // they come from ", ," or from an empty string.
    EXPECT_THAT(LessonPlayerPresenter::SplitModelKeys(std::vector<std::string>{" a, ,b", "", "c "}),
                ElementsAre("a", "b", "c"));
}

} // namespace
} // namespace soma

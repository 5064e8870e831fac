// The reader in the whole program over the small test body, on the hand-driven clock: an article opened on its model,
// its sections, sheet, links and pictures, its narration moving the model cue by cue, and what leaving puts back.
#include "content/library/lesson_cue_table.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/ui/label.h"
#include "lessons/audio_player.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_text_parser.h"
#include "model/pins/pin_manager.h"
#include "reader/reader/reader_presenter.h"
#include "services/records/current_model_key.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "ui/screen_registry.h"
#include "ui/theme_service.h"
#include "viewer/viewer_context.h"

#include <gmock/gmock.h>

namespace soma {

// Runs the reader in a launched program whose content source is replaced by two articles, with a
// silent clip and a drawn picture written to its resources before it starts. The fixture's
// constructor waits for the launch, sets the cue times and records each cue the scene controller
// reports in a list that the tests read. A test then opens the reader, acts through clicks, drags
// and queued pointer input, and lets frames run before it looks at the screen, the audio player or
// the scene. Those frames matter, because opening, layout and narration move on only as they run.
class LessonPlayerView;

namespace {

using namespace testing;

constexpr std::string_view kPicture = "pictures/reader/arm.png";

// The articles of the tests, in place of the content document's items.
struct ReaderItems final : IContentItemSource {
    // Ids match whatever their case, and an unknown id gives null. The pointer leads into the
    // items list, so that list must not change while someone holds it.
    const ContentItem* GetItem(std::string_view id) const override {
        const auto found =
            std::ranges::find_if(items, [&](const ContentItem& item) { return text::EqualsIgnoreCase(item.id, id); });
        return found != items.end() ? &*found : nullptr;
    }
    const std::vector<ContentItem>& Items() const override { return items; }

    // The first article's body holds a case for each check: a picture that ships and one whose
    // path climbs out of its folder, two links with only a blank between them, two headings that
    // make three sections, and a list of two questions. The second article names no audio.
    std::vector<ContentItem> items{
        {
            .id = "arm-bones",
            .order = 1,
            .partPatterns = {"Humerus (r), Radius (r)", "Scapula (r)"},
            .title = "The bones of the arm",
            .body = "The [humerus](<Humerus (r)>) is the long bone of the upper arm; its "
                    "[head](<Humerus (r)_Caput humeri>) turns in the shoulder.\n\n"
                    "![The right arm from the front](<pictures/reader/arm.png>)\n\n"
                    "> [!definition] Shoulder girdle — the [shoulder blade](<Scapula (r)>) [and](<Humerus (r)>) the "
                    "collar bone that hold the arm.\n\n"
                    "![Not ours](<../../secret.png>)\n\n"
                    "The [radius](<Radius (r)>) lies on the side of the thumb; the [scapula](<Scapula (r)>) lies flat "
                    "on the back of the chest. **Both** move when the arm is raised.\n\n"
                    "# In practice\n\n"
                    "Feel the [elbow](<Humerus (r)_Epicondylus lateralis humeri>) on the outer side.\n\n"
                    "# Check yourself\n\n"
                    "- Which bone lies on the side of the thumb?\n"
                    "- Where does the head of the humerus turn?",
            .audioRef = "narration",
        },
        {
            .id = "arm-joints",
            .order = 2,
            .partPatterns = {"Humerus (r)"},
            .title = "The joints of the arm",
            .body = "The [humerus](<Humerus (r)>) meets the shoulder blade.",
        },
    };
};

// Growing the sample list fills it with zeros, which is silence. At the clip's own rate, 20 s make
// 20 * sampleRate samples.
std::shared_ptr<AudioClip> Silence(Seconds length) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.resize(static_cast<std::size_t>(length.count() * clip->sampleRate));
    return clip;
}

// The order of the bases matters: ProgramScreens must be complete before WholeProgram, whose
// constructor argument WithBody already writes into the screens' resource folder.
struct ReaderProgram : Test, ProgramScreens, WholeProgram {
    // Static, since it runs before the fixture itself exists and may use only the base passed to
    // it. The clip's path is made of the item's audioRef, its id and the language.
    static WholeProgramOptions WithBody(const ProgramScreens& screens) {
        // The narration and the picture ship with the program, as the content tool makes them.
        files::Replace(screens.resources.Path() / "narration/arm-bones_en.ogg",
                       EncodeAudio(*Silence(20s), AudioFormat::Ogg));
        Image picture(320, 200);
        // A gradient whose values stay within a byte: red runs from 120 to 199 and green from 90
        // to 156, so the casts lose nothing.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.At(x, y) = {static_cast<std::uint8_t>(120 + x / 4), static_cast<std::uint8_t>(90 + y / 3), 180,
                                    255};
        files::Replace(screens.resources.Path() / kPicture, EncodePng(picture));
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        options.install = [](Container& container) { container.BindValue(ReaderItems()).As<IContentItemSource>(); };
        return options;
    }

    ReaderProgram() : WholeProgram(WithBody(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunFor(3.5s);
        // Seconds, all within the 20 s clip. The links to the head and the elbow are left out on
        // purpose, so that their times have to come from their places in the text.
        Get<ILessonCueTable>().SetCues("arm-bones", {{"Humerus (r)", 2}, {"Radius (r)", 8}, {"Scapula (r)", 14}});
        // The signal may come without a key; that is recorded as "(several)", so the list still
        // gets one entry for each report.
        shown = Get<ILessonSceneController>().cueShown.Connect(
            [this](const std::optional<std::string>& key) { cues.push_back(key.value_or("(several)")); });
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    // Looks up the top screen each time, because a new window shape replaces the presenter. The
    // cast throws if another screen is on top.
    ReaderPresenter& Reader() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<ReaderPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    void OpenReader(std::string key = "arm-bones") {
        Get<INavigationService>().Open<ReaderView>(ReaderArgs{.key = std::move(key)});
        // The name is tested first, and the && keeps Reader() from casting the presenter of
        // another screen while the reader is not yet on top.
        Frames().RunUntil([&] { return TopName() == "ReaderView" && Reader().Opening().IsDone(); }, 120s);
        Frames().RunFor(1s);
    }
    // Hidden objects are found too, so a null result means that the part is not in the scene at
    // all. IsShown gives false for both cases.
    SceneObject* Part(std::string_view name) { return GetEngine().scene.Find(name, Inactive::Include); }
    bool IsShown(std::string_view name) {
        SceneObject* part = Part(name);
        return part && part->IsActiveInHierarchy();
    }
    // A scene without a root counts as zero, so the same check serves for a model that was taken
    // away.
    int ModelChildren() {
        SceneObject* root = Get<IViewerContext>().Model().Scene().Root();
        return root ? static_cast<int>(root->ChildCount()) : 0;
    }
    std::string Text(std::string_view name) {
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        return label ? label->Text() : std::string("<none>");
    }
    // The labels belong to the section shown now. Ask again after a tab click or a new window
    // shape instead of keeping the pointers.
    std::vector<ui::Label*> Blocks() {
        return Ui().Find(ReaderView::kContentName)->FindAll<ui::Label>({.name = ReaderView::kBlockLabelName});
    }
    // Clicks a link of the article where it is drawn, as a person would.
    void ClickLink(std::string_view target) {
        // The label reports links by id, not by target, so the target is converted first. Then
        // every label is probed on a grid of 4 units, starting 2 inside its box, until a point
        // hits the link.
        const std::string id = Get<ILessonTextParser>().ToLinkId(target);
        for (ui::Label* label : Blocks()) {
            const Rect box = label->WorldBound();
            for (float y = box.y + 2; y < box.y + box.height; y += 4)
                for (float x = box.x + 2; x < box.x + box.width; x += 4)
                    if (label->LinkAt({x, y}) == id) {
                        // Boxes and link positions are in the interface's units while pointer
                        // input is in window pixels, hence the scale. Without it the click would
                        // miss at any scale other than 1.
                        const Vec2 at = Vec2(x, y) * GetEngine().ui.Scale();
                        GetEngine().input.Queue(PointerInput{.kind = PointerInput::Kind::Down, .position = at});
                        // A frame runs between press and release, so the two arrive as separate
                        // steps.
                        Frames().RunFrames(1);
                        GetEngine().input.Queue(PointerInput{.kind = PointerInput::Kind::Up, .position = at});
                        Frames().RunFor(2s);
                        return;
                    }
        }
        FAIL() << "no link to " << target << " on the screen";
    }
    // The screen in the window's shapes and both themes, and in Russian.
    void SaveLooks(std::string_view name) {
        // Saves nine pictures, three for each shape, and ends with the light theme, English and a
        // 1280x800 window whatever was set before. The changes of shape can rebuild the screen, so
        // elements and presenters must be looked up again afterwards.
        ThemeService& theme = Get<ThemeService>();
        for (const auto& [size, shape] :
             {std::pair{glm::ivec2(1280, 800), "landscape"}, {{900, 900}, "square"}, {{360, 640}, "portrait"}}) {
            GetEngine().window.Resize(size);
            Frames().RunFor(1.5s);
            for (const auto& [look, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                theme.SetTheme(look);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("reader/{}-{}-{}", name, shape, tone));
            }
            theme.SetTheme(Theme::Light);
            Get<ILocalizationService>().SetLanguage("ru");
            Frames().RunFor(0.5s);
            Ui().SaveScreenshot(fmt::format("reader/{}-{}-light-ru", name, shape));
            Get<ILocalizationService>().SetLanguage("en");
            Frames().RunFor(0.5s);
        }
        GetEngine().window.Resize({1280, 800});
        Frames().RunFor(1.5s);
    }

    std::vector<std::string> cues;
    Connection shown;
};

TEST_F(ReaderProgram, AnArticleOpensOnItsStructuresWithItsSectionsLinksAndPictures) {
    OpenReader();
    EXPECT_EQ(Text(ReaderView::kTitleName), "The bones of the arm");
    for (std::string_view name : {"Humerus (r)", "Radius (r)", "Scapula (r)"})
        EXPECT_TRUE(IsShown(name)) << name;
    EXPECT_EQ(ModelChildren(), 3) << "the item's structures, and nothing else";
    SaveLooks("article");

    // The picture whose path leaves the pictures costs its own place, not the page.
    Frames().RunFor(1s);
    EXPECT_EQ(Ui().Find(ReaderView::kContentName)->FindAll({.className = "reader-image"}).size(), 1u);
    EXPECT_THAT(Blocks().size(), Gt(2u));

    // The blank between two links stays.
    const std::vector<ui::Label*> blocks = Blocks();
    const auto definition =
        std::ranges::find_if(blocks, [](ui::Label* label) { return label->HasClass("definition"); });
    ASSERT_NE(definition, blocks.end());
    // In the body these are the links "shoulder blade" and "and"; trimming the text between links
    // would run the two words together.
    EXPECT_THAT((*definition)->Text(), HasSubstr("</link> <link"));

    // Three sections, by their tabs.
    ASSERT_TRUE(Ui().Click(ReaderView::kSectionTabNames[1]));
    Frames().RunFor(0.5s);
    EXPECT_THAT(Blocks().front()->Text(), HasSubstr("Feel the"));
    ASSERT_TRUE(Ui().Click(ReaderView::kSectionTabNames[2]));
    Frames().RunFor(0.5s);
    EXPECT_EQ(Blocks().size(), 2u) << "each question of the list its own block";
    EXPECT_TRUE(Blocks().front()->HasClass(ReaderView::kListItemClass));
    Ui().SaveScreenshot("reader/review-section-landscape-light");
    ASSERT_TRUE(Ui().Click(ReaderView::kSectionTabNames[0]));
    Frames().RunFor(0.5s);

    // A link shows its structure on the model and its card with the name.
    ClickLink("Radius (r)");
    // A clicked link is reported through the same signal as a cue of the narration, which is why
    // the list has it although nothing plays.
    EXPECT_THAT(cues, Contains("Radius (r)"));
    ASSERT_TRUE(Ui().Find(ReaderView::kCardName)->IsDisplayed());
    // The title is the name made for reading, with the side spelled out; the text under it is the
    // structure's own name.
    EXPECT_EQ(Text(ReaderView::kCardTitleName), "Radius (right)");
    EXPECT_EQ(Text(ReaderView::kCardTextName), "Radius (r)");
    EXPECT_TRUE(IsShown("Radius (r)"));
    Ui().SaveScreenshot("reader/link-card-landscape-light");
}

TEST_F(ReaderProgram, APictureZoomsByWheelAndDragAndClosesOnItsBackdrop) {
    OpenReader();
    // The picture is opened through the presenter with the "image:" form of a link target, so this
    // test does not depend on where the picture lies in the scrolled text.
    Reader().OnLinkActivated(fmt::format("image:{}", kPicture));
    Frames().RunFor(1s);
    auto& navigation = Get<NavigationService>();
    const ImageZoomViewer& viewer = dynamic_cast<ReaderView&>(navigation.At(navigation.Depth() - 1).View()).Viewer();
    ASSERT_TRUE(viewer.IsOpen());
    ASSERT_TRUE(Ui().Wheel(ImageZoomViewer::kViewportName, {0, 1}));
    ASSERT_TRUE(Ui().Wheel(ImageZoomViewer::kViewportName, {0, 1}));
    // Each wheel step multiplies the zoom by 1.2, and 1.2 * 1.2 = 1.44.
    EXPECT_NEAR(viewer.Zoom(), 1.44f, 1e-4);
    ASSERT_TRUE(Ui().Drag(ImageZoomViewer::kViewportName, {30, 20}));
    // The pan equals the drag itself, 30 and 20, although the picture is enlarged: the distance is
    // not divided by the zoom.
    EXPECT_NEAR(viewer.Pan().x, 30, 0.5);
    EXPECT_NEAR(viewer.Pan().y, 20, 0.5);
    Ui().SaveScreenshot("reader/picture-zoomed-landscape-light");
    ASSERT_TRUE(Ui().Click(ImageZoomViewer::kResetName));
    EXPECT_EQ(viewer.Zoom(), 1);
    ASSERT_TRUE(Ui().Click(ImageZoomViewer::kCloseName));
    EXPECT_FALSE(viewer.IsOpen());
}

TEST_F(ReaderProgram, TheNarrationMovesTheModelCueByCueAndTheButtonsJumpBetweenThem) {
    OpenReader();
    ReaderPresenter& reader = Reader();
    Frames().RunUntil([&] { return reader.IsNarrationReady(); });
    // The cue table's times, and the head, which it lacks, timed by its place in the text.
    std::vector<std::string> order;
    for (const ReaderPresenter::Cue& cue : reader.Cues())
        order.push_back(cue.name);
    // The head's link stands near the start of the text and so falls before the 2 s of the
    // humerus; the elbow's stands late and falls after the 14 s of the scapula. The list is sorted
    // by time, whichever source a cue came from.
    EXPECT_THAT(order, ElementsAre("Humerus (r)_Caput humeri", "Humerus (r)", "Radius (r)", "Scapula (r)",
                                   "Humerus (r)_Epicondylus lateralis humeri"));
    EXPECT_EQ(reader.Cues()[1].ms, 2000);

    // Opening the article may have reported cues already, and these must not count as the
    // narration's.
    cues.clear();
    ASSERT_TRUE(Ui().Click(ReaderView::kPlayName));
    // Playback stands at about 2.5 s here, past the cue at 2 s and well before the one at 8 s. The
    // 6 s run below take it to about 8.5 s.
    Frames().RunFor(2.5s);
    EXPECT_THAT(cues, Contains("Humerus (r)")) << "the cue at 2 s";
    EXPECT_THAT(cues, Not(Contains("Radius (r)")));
    EXPECT_TRUE(IsShown("Humerus (r)"));
    Frames().RunFor(6s);
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back(), "Radius (r)") << "the cue at 8 s";
    EXPECT_EQ(Text(ReaderView::kCardTitleName), "Radius (right)");
    Ui().SaveScreenshot("reader/narration-playing-landscape-light");

    ASSERT_TRUE(Ui().Click(ReaderView::kPauseName));
    const Seconds paused = Get<IAudioPlayer>().Position();
    Frames().RunFor(2s);
    // Exact equality is meant: a paused player must not creep on while frames run.
    EXPECT_EQ(Get<IAudioPlayer>().Position(), paused);
    EXPECT_TRUE(Ui().Find(ReaderView::kPlayName)->IsDisplayed());

    // From about 8.5 s the next cue is the one at 14 s. The jump moves the player while it is
    // paused, and the position still reads 14 s after a second of frames, so a jump does not start
    // playback.
    ASSERT_TRUE(Ui().Click(ReaderView::kNextCueName));
    Frames().RunFor(1s);
    EXPECT_EQ(cues.back(), "Scapula (r)");
    EXPECT_NEAR(Get<IAudioPlayer>().Position().count(), 14, 0.05);
    ASSERT_TRUE(Ui().Click(ReaderView::kNextCueName));
    Frames().RunFor(1s);
    EXPECT_EQ(cues.back(), "Humerus (r)_Epicondylus lateralis humeri");
    ASSERT_TRUE(Ui().Click(ReaderView::kPreviousCueName));
    Frames().RunFor(1s);
    EXPECT_EQ(cues.back(), "Scapula (r)");

    // Seeking by the track: its middle is the narration's middle.
    const Rect track = Ui().Find(ReaderView::kSeekTrackName)->WorldBound();
    // Half of the 20 s clip is 10 s. The narration is still paused, so the half second of frames
    // after the click does not move the position on.
    const Vec2 middle = Vec2(track.x + track.width / 2, track.y + track.height / 2) * GetEngine().ui.Scale();
    GetEngine().input.Queue(PointerInput{.kind = PointerInput::Kind::Down, .position = middle});
    GetEngine().input.Queue(PointerInput{.kind = PointerInput::Kind::Up, .position = middle});
    Frames().RunFor(0.5s);
    EXPECT_NEAR(Get<IAudioPlayer>().Position().count(), 10, 0.3);

    ASSERT_TRUE(Ui().Click(ReaderView::kPlayName));
    Frames().RunFor(0.5s);
    SaveLooks("narration");
}

TEST_F(ReaderProgram, ANewWindowShapeGoesOnWithTheNarrationWhereItWas) {
    OpenReader();
    Frames().RunUntil([&] { return Reader().IsNarrationReady(); });
    ASSERT_TRUE(Ui().Click(ReaderView::kPlayName));
    Frames().RunFor(9s);
    ASSERT_EQ(cues.back(), "Radius (r)");
    const int children = ModelChildren();
    // Kept only to compare addresses. The rebuilt screen has another presenter, so this pointer
    // must not be followed after the resize.
    const ReaderPresenter* before = &Reader();
    const Seconds position = Get<IAudioPlayer>().Position();

    GetEngine().window.Resize({360, 640});
    Frames().RunFor(1s);
    ASSERT_NE(&Reader(), before) << "the screen is built again for the new shape";
    EXPECT_TRUE(Get<IAudioPlayer>().IsPlaying());
    EXPECT_GT(Get<IAudioPlayer>().Position(), position) << "not from the start";
    EXPECT_EQ(ModelChildren(), children) << "the model is not loaded again";
    EXPECT_TRUE(IsShown("Radius (r)"));
    EXPECT_TRUE(Ui().Find(ReaderView::kPauseName)->IsDisplayed());
    // The narration has now run about 9 + 1 + 5 = 15 s, just past the cue at 14 s. Had it begun
    // again with the new screen, it would be near 6 s and this cue would not have come.
    Frames().RunFor(5s);
    EXPECT_EQ(cues.back(), "Scapula (r)") << "the cues go on in the new screen";

    ASSERT_TRUE(Ui().Click(ReaderView::kPauseName));
    GetEngine().window.Resize({1280, 800});
    Frames().RunFor(1s);
    EXPECT_FALSE(Get<IAudioPlayer>().IsPlaying()) << "a paused narration stays paused";
    EXPECT_TRUE(Ui().Find(ReaderView::kPlayName)->IsDisplayed());
}

TEST_F(ReaderProgram, LeavingPutsBackWhatTheReaderChangedAndComingBackLoadsItsModelAgain) {
    IUserSettings& settings = Get<IUserSettings>();
    // Set before the reader opens, so that there is a value to suspend and to bring back; with
    // None from the start the checks below would prove nothing.
    settings.Set(&UserSettingsData::audioFlags, PartAudioKinds::Primary);
    OpenReader();
    EXPECT_EQ(settings.Values().audioFlags, PartAudioKinds::None) << "no spoken names while the reader shows";
    EXPECT_TRUE(Get<IViewerContext>().Annotations().Suppression().PinsSuppressed());

    // Changing tabs puts the search screen above the reader without closing it, which is why
    // GoBack further down finds the reader again.
    ASSERT_TRUE(Ui().Click("tab-search"));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "SearchView");
    EXPECT_EQ(settings.Values().audioFlags, PartAudioKinds::Primary) << "only what was suspended comes back";
    EXPECT_FALSE(Get<IViewerContext>().Annotations().Suppression().PinsSuppressed());
    EXPECT_EQ(ModelChildren(), 0);
    EXPECT_EQ(Get<IViewerContext>().Model().ModelKey().Key(), "") << "the key goes with the model";
    // A second notice of leaving undoes nothing that another screen set since.
    settings.Set(&UserSettingsData::audioFlags, PartAudioKinds::Secondary);
    // Depth - 2 is the reader, just below the search screen. It has put back its saved value once
    // already; doing so twice would overwrite Secondary with Primary.
    Get<NavigationService>().At(Get<NavigationService>().Depth() - 2).Presenter().OnNavigatedFrom();
    EXPECT_EQ(settings.Values().audioFlags, PartAudioKinds::Secondary);

    Get<INavigationService>().GoBack();
    // The model was emptied on leaving, so coming back has to load it anew; the opening task is
    // awaited before the parts are looked up.
    Frames().RunUntil([&] { return TopName() == "ReaderView" && Reader().Opening().IsDone(); }, 120s);
    Frames().RunFor(1s);
    for (std::string_view name : {"Humerus (r)", "Radius (r)", "Scapula (r)"})
        EXPECT_TRUE(IsShown(name)) << name;
}

TEST_F(ReaderProgram, TheNarrationButtonOpensTheNarratedLessonOnTheSameItem) {
    const ScreenRegistry& screens = Get<ScreenRegistry>();
    // The registry is asked for the screen by its type's key, for which the forward declaration at
    // the top is enough. A program without that screen skips the test instead of failing it.
    if (std::ranges::none_of(screens.All(), [](const ScreenDescriptor& screen) {
            return screen.View() == ScreenKey::Of<LessonPlayerView>();
        }))
        GTEST_SKIP() << "this build has no narrated lesson screen";
    OpenReader();
    Frames().RunUntil([&] { return Reader().IsNarrationReady(); });
    ASSERT_TRUE(Ui().Click(ReaderView::kLessonName));
    // Past the first cue's flight, so that the picture is the still one.
    Frames().RunFor(3s);
    EXPECT_EQ(TopName(), "LessonPlayerView");
    EXPECT_NE(Ui().FindByText("The bones of the arm"), nullptr) << "the lesson is on the same item";
    Ui().SaveScreenshot("reader/lesson-from-reader-landscape-light");
}

TEST_F(ReaderProgram, TheSheetKeepsTheHeightItWasDraggedToForItsLayout) {
    // The window is made portrait before the reader opens, so the sheet is built for that layout
    // from the start. Its height is kept under the third of the preference names.
    GetEngine().window.Resize({360, 640});
    Frames().RunFor(1s);
    OpenReader();
    ui::Element* sheet = Ui().Find(ReaderView::kSheetName);
    const float before = sheet->LayoutRect().height;
    ASSERT_TRUE(Ui().Drag(ReaderView::kHandleName, {0, 120}));
    Frames().RunFor(2s);
    const float lowered = sheet->LayoutRect().height;
    EXPECT_NEAR(lowered, before - 120, 10);
    // The default of -1 cannot pass for a height, so the check fails if nothing was stored.
    EXPECT_NEAR(GetEngine().preferences.GetFloat(ReaderView::kSheetHeightPreferences[2], -1), lowered, 2);
    Ui().SaveScreenshot("reader/sheet-lowered-portrait-light");
    // Only "higher than before" is checked, not a rise of 400, as the window is just 640 high and
    // the sheet need not follow the whole drag.
    ASSERT_TRUE(Ui().Drag(ReaderView::kHandleName, {0, -400}));
    Frames().RunFor(0.5s);
    EXPECT_TRUE(Ui().Find(ReaderView::kSheetName)->LayoutRect().height > before);
    Ui().SaveScreenshot("reader/sheet-raised-portrait-light");

    // Opened again, the article starts at the height it was left at.
    const float raised = Ui().Find(ReaderView::kSheetName)->LayoutRect().height;
    Get<INavigationService>().GoBack();
    Frames().RunFor(1s);
    // Another article is opened on purpose: the height goes with the layout, not with the item it
    // was set on.
    OpenReader("arm-joints");
    EXPECT_NEAR(Ui().Find(ReaderView::kSheetName)->LayoutRect().height, raised, 2);
}

} // namespace
} // namespace soma

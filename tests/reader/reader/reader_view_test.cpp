// The reader's view over the user interface alone: its real document and sheets, the article it draws from the
// markup, its links, pictures and viewer, the narration's bar, the text size and the sheet's heights.
#include "engine/io/preferences.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "reader/reader/reader_view.h"
#include "services/analytics/silent_event_reporter.h"
#include "services/log/log_service.h"
#include "tests/support/services/table_texts.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/screen_registry.h"
#include "ui/screen_router.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Two links with one blank between them, one picture under the path the fixture writes, and two
// pictures that lead elsewhere, by parent segments and by an absolute path. Text stands before and
// after the pictures, so a test can see that a refused picture does not take its neighbours along.
constexpr std::string_view kArticle = "Before the [humerus](<Humerus (r)>) [and](<Radius (r)>) after.\n\n"
                                      "![A picture](<pictures/test/arm.png>)\n\n"
                                      "![Outside](<../../../etc/picture.png>)\n\n"
                                      "![Far away](</etc/picture.png>)\n\n"
                                      "Text after the pictures.";

struct ReaderViewFixture : Test, ui::UiHarness {
    // The picture is on disk before a test opens a view, at the path that kArticle and the viewer
    // test name.
    ReaderViewFixture() { Write("pictures/test/arm.png", EncodePng(Image(40, 30, {200, 100, 50, 255}))); }
    ~ReaderViewFixture() override {
        // The view is destroyed and released while the document, the scene and the services it was
        // given still exist. The check covers a test that ended before it opened a view.
        if (view)
            view->Destroy();
        view.reset();
        loop.AbandonWork();
    }

    // Opens a view at the given size and returns it. The window, the render world and the layout
    // classes must agree on the size before the view is built. A second call replaces the
    // fixture's view, so a test that opens another one destroys the earlier one first.
    ReaderView& Open(glm::ivec2 size = {1280, 800}) {
        window.size = size;
        scene.Shared<RenderWorld>().screenSize = size;
        ui::Document& document = ui.Open("ui/reader/reader.xml");
        ScreenRouter::ApplyLayoutClasses(document.Root(), layout_rules::LayoutOf(size),
                                         layout_rules::IsSquareSize(size));
        view = std::make_shared<ReaderView>(ViewContext{document, "ReaderView", &texts, &reporter, &localizer}, scene,
                                            preferences, resources, log, nullptr, nullptr);
        view->ShowView();
        Settle();
        return *view;
    }
    // Runs a fixed number of frames instead of waiting for a condition, so that layout and loading
    // can follow a change.
    void Settle(int frames = 20) {
        for (int frame = 0; frame < frames; ++frame)
            Frame();
    }
    ui::Element* Find(std::string_view name) { return view->FindElement(name); }
    // The article's text labels in order. Pictures are not counted, so the number of blocks tells
    // how the pictures split the text.
    std::vector<ui::Label*> Blocks() {
        return Find(ReaderView::kContentName)->FindAll<ui::Label>({.name = ReaderView::kBlockLabelName});
    }
    // Sends the click of a link as the label raises it.
    void ClickLink(std::string_view id) {
        // Takes a link's id, not its target: a long target has to go through markup::LinkIdOf
        // first. The label's text holds the id escaped while the event carries it plain. FAIL
        // leaves this helper but not the calling test.
        for (ui::Label* label : Blocks())
            if (label->Text().find(fmt::format("<link=\"{}\">", ui::EscapeRichText(id))) != std::string::npos) {
                ui::LinkClickedEvent event;
                event.link = std::string(id);
                label->Send(event);
                return;
            }
        FAIL() << "no link " << id;
    }

    // Members are destroyed in reverse order, so the view declared last goes before the scene,
    // preferences, log and texts it was built with.
    Scene scene{loop};
    Preferences preferences{folder.Path() / "preferences.json"};
    ConsoleLogger log;
    TableTexts texts;
    SilentEventReporter reporter;
    UiTextLocalizer localizer;
    std::shared_ptr<ReaderView> view;
};

TEST_F(ReaderViewFixture, LinksRaiseTheirFullTargetsShowAsVisitedAndKeepTheBlankBetweenThem) {
    ReaderView& reader = Open();
    // Long enough to get a hashed id: the prefix and 16 more characters in place of the 101 of the
    // target.
    const std::string longTarget = std::string(101, 'a');
    reader.SetContent(
        fmt::format("The [humerus](<Humerus (r)>) [and](<Radius (r)>) the [long one](<{}>).", longTarget));
    Settle();
    std::vector<std::string> activated;
    const Connection following =
        reader.linkActivated.Connect([&](const std::string& target) { activated.push_back(target); });

    const std::string first = Blocks().front()->Text();
    EXPECT_THAT(first, HasSubstr("</link> <link")) << "two links keep the word space between them";
    ClickLink("Humerus (r)");
    // The label knows the hashed id alone, yet the signal must hand out the whole target again.
    ClickLink(markup::LinkIdOf(longTarget));
    EXPECT_THAT(activated, ElementsAre("Humerus (r)", longTarget));
    EXPECT_EQ(markup::LinkIdOf(longTarget).size(), markup::kHashedIdPrefix.size() + 16);
    EXPECT_NE(Blocks().front()->Text(), first) << "drawn again with the visited colour";

    // Another article comes in between, then the first text again. No frame runs before the
    // comparison, so SetContent has to rebuild the labels itself.
    reader.SetContent(std::string(kArticle));
    reader.SetContent(
        fmt::format("The [humerus](<Humerus (r)>) [and](<Radius (r)>) the [long one](<{}>).", longTarget));
    EXPECT_EQ(Blocks().front()->Text(), first) << "a new article forgets what was visited";
}

TEST_F(ReaderViewFixture, APictureThatCannotBeHadCostsItsOwnPlaceOnly) {
    ReaderView& reader = Open();
    reader.SetContent(std::string(kArticle));
    Settle();
    const std::vector<ui::Element*> pictures = Find(ReaderView::kContentName)->FindAll({.className = "reader-image"});
    // Asserted rather than expected, because front() below needs at least one element.
    ASSERT_EQ(pictures.size(), 1u) << "the two paths out of the pictures are refused";
    EXPECT_NE(pictures.front()->Find<ui::ImageElement>(ReaderView::kImagePictureName)->Picture(), nullptr);
    EXPECT_EQ(pictures.front()->Tooltip(), "A picture");
    EXPECT_THAT(Blocks(), SizeIs(2)) << "the text on both sides stays";

    // The path as written in the markup, and its normal form, or nothing when it is refused. Outer
    // blanks and quotes fall away and backslashes become slashes. A parent segment is refused even
    // inside a web address, and so are a leading slash, a drive letter and a blank path.
    struct Case {
        std::string_view path;
        std::optional<std::string> normal;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"pictures/arm.png", "pictures/arm.png"},
             {" \"pictures\\arm.png\" ", "pictures/arm.png"},
             {"https://example.org/arm.png", "https://example.org/arm.png"},
             {"../arm.png", std::nullopt},
             {"pictures/../../arm.png", std::nullopt},
             {"/etc/arm.png", std::nullopt},
             {"C:\\pictures\\arm.png", std::nullopt},
             {"https://example.org/../arm.png", std::nullopt},
             {"  ", std::nullopt},
         })
        EXPECT_EQ(ReaderView::NormalizeImagePath(c.path), c.normal) << c.path;
}

TEST_F(ReaderViewFixture, TheViewerZoomsWithinItsLimitsPansByDragAndClosesOnlyOnItsBackdrop) {
    // The picture grows about the centre of its viewport and the pan is added: left is (400 - 800)
    // / 2 + 10 = -190, top is (300 - 600) / 2 - 5 = -155.
    EXPECT_EQ(ImageZoomViewer::Place({400, 300}, 2, {10, -5}),
              (ImageZoomViewer::Placement{.left = -190, .top = -155, .width = 800, .height = 600}));
    EXPECT_EQ(ImageZoomViewer::Place({400, 300}, 1, {}),
              (ImageZoomViewer::Placement{.left = 0, .top = 0, .width = 400, .height = 300}));

    ReaderView& reader = Open();
    reader.OpenImageViewer("pictures/test/arm.png");
    Settle();
    ImageZoomViewer& viewer = reader.Viewer();
    ASSERT_TRUE(viewer.IsOpen());
    // Each notch multiplies the zoom by 1.2, and 1.2 cubed is 1.728.
    for (int notch = 0; notch < 3; ++notch)
        ASSERT_TRUE(driver.Wheel(ImageZoomViewer::kViewportName, {0, 1}));
    EXPECT_NEAR(viewer.Zoom(), 1.728f, 1e-4);
    // More presses than the way to the limit takes, so the exact comparison shows that the zoom
    // stops on the limit and does not pass it.
    for (int press = 0; press < 8; ++press)
        ASSERT_TRUE(driver.Click(ImageZoomViewer::kZoomInName));
    EXPECT_EQ(viewer.Zoom(), ImageZoomViewer::kMaxZoom);
    for (int press = 0; press < 12; ++press)
        ASSERT_TRUE(driver.Click(ImageZoomViewer::kZoomOutName));
    EXPECT_EQ(viewer.Zoom(), ImageZoomViewer::kMinZoom);

    // Reset clears the earlier zoom, so by the rule of Place the picture's left edge equals the
    // pan.
    ASSERT_TRUE(driver.Click(ImageZoomViewer::kResetName));
    ASSERT_TRUE(driver.Drag(ImageZoomViewer::kViewportName, {30, 20}));
    EXPECT_NEAR(viewer.Pan().x, 30, 0.5);
    EXPECT_NEAR(viewer.Pan().y, 20, 0.5);
    const Rect picture = Find(ImageZoomViewer::kImageName)->LayoutRect();
    EXPECT_NEAR(picture.x, 30, 0.5) << "the picture follows the pan";

    ASSERT_TRUE(driver.Click(ImageZoomViewer::kViewportName));
    EXPECT_TRUE(viewer.IsOpen()) << "a press on the picture keeps it";
    ASSERT_TRUE(driver.Click(ImageZoomViewer::kToolbarName));
    EXPECT_TRUE(viewer.IsOpen()) << "nor a press on the toolbar";
    // A press on the backdrop, in the corner beside the picture.
    const Rect backdrop = Find(ImageZoomViewer::kOverlayName)->WorldBound();
    // The press is sent as raw input because it has to land on one point, 4 units inside the
    // overlay's corner. The scale turns the interface's units into those of the window.
    for (const auto kind : {PointerInput::Kind::Down, PointerInput::Kind::Up})
        ui.HandleInput(PointerInput{.kind = kind, .position = Vec2(backdrop.x + 4, backdrop.y + 4) * window.scale});
    Frame();
    EXPECT_FALSE(viewer.IsOpen());
}

TEST_F(ReaderViewFixture, SectionsFooterAndTheNarrationBar) {
    ReaderView& reader = Open();
    // The heading starts the second section. Nothing fills the third, so its tab stays disabled.
    reader.SetContent("Main text.\n\n# In practice\n\nPractice text.");
    reader.SetFooterItems("", "The next one");
    Settle();
    EXPECT_FALSE(Find(ReaderView::kSectionBarName)->HasClass(ReaderView::kSingleSectionClass));
    EXPECT_TRUE(Find(ReaderView::kSectionTabNames[1])->IsEnabledSelf());
    EXPECT_FALSE(Find(ReaderView::kSectionTabNames[2])->IsEnabledSelf());
    EXPECT_FALSE(Find(ReaderView::kFooterRowNames[0])->IsDisplayed()) << "no previous item";
    int listClicks = 0;
    const Connection list = reader.listTabClicked.Connect([&] { ++listClicks; });
    // A click on the footer's row for the next item is raised through the same signal as the list
    // tab.
    ASSERT_TRUE(driver.Click(ReaderView::kFooterRowNames[1]));
    EXPECT_EQ(listClicks, 1);

    // Seeking belongs to the main section of a narrated article.
    reader.SetAudioReady(true);
    std::vector<float> seeks;
    const Connection seeking = reader.seekRequested.Connect([&](float fraction) { seeks.push_back(fraction); });
    ASSERT_TRUE(driver.Click(ReaderView::kSeekTrackName));
    // One click may raise more than one seek, so the last one counts. The click lands in the
    // middle of the track, hence about 0.5.
    ASSERT_THAT(seeks, SizeIs(Ge(1u)));
    EXPECT_NEAR(seeks.back(), 0.5f, 0.05f);
    // The audio is still ready here; the change of section alone takes seeking away.
    ASSERT_TRUE(driver.Click(ReaderView::kSectionTabNames[1]));
    EXPECT_FALSE(reader.IsSeekAllowed());
    EXPECT_FALSE(Find(ReaderView::kSeekTrackName)->IsEnabledSelf());
    EXPECT_THAT(Blocks().front()->Text(), HasSubstr("Practice text"));

    // Values out of range are held at the ends: -5 seconds show as 0:00 and a fraction of 1.7
    // fills the bar to 100%. 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    reader.SetProgress(Seconds(-5), Seconds(3723), 1.7f);
    EXPECT_EQ(dynamic_cast<ui::Label*>(Find(ReaderView::kElapsedName))->Text(), "0:00");
    EXPECT_EQ(dynamic_cast<ui::Label*>(Find(ReaderView::kRemainingName))->Text(), "−1:02:03");
    EXPECT_EQ(Find(ReaderView::kProgressName)->InlineStyle("width"), "100%");
}

TEST_F(ReaderViewFixture, TheTextSizeCyclesAndIsKept) {
    // A stored level beyond the last one is read as 2, the highest. It has to be stored before the
    // view opens.
    preferences.SetInt(ReaderView::kTextSizePreference, 7);
    ReaderView& reader = Open();
    EXPECT_EQ(reader.TextSizeLevel(), 2);
    for (int expected : {0, 1, 2, 0}) {
        ASSERT_TRUE(driver.Click(ReaderView::kTextSizeName));
        EXPECT_EQ(reader.TextSizeLevel(), expected);
        // A second Preferences object reads the file afresh, which proves that the click wrote the
        // level to disk and not just to memory.
        EXPECT_EQ(Preferences(folder.Path() / "preferences.json").GetInt(ReaderView::kTextSizePreference), expected);
    }
}

TEST_F(ReaderViewFixture, TheSheetTakesItsStoredHeightWithinItsLimits) {
    struct Case {
        float stored;
        float shown;
        bool expanded;
    };
    // Upright at 360 × 640: at most 640 - 128 - 78.
    for (const Case& c : std::initializer_list<Case>{{30, 56, false}, {300, 300, false}, {5000, 434, true}}) {
        // Index 2 is the upright layout's own entry. It is set before Open, so the new view starts
        // from it: 30 is raised to 56, 300 stays, and 5000 is cut to 434, which counts as
        // expanded.
        preferences.SetFloat(ReaderView::kSheetHeightPreferences[2], c.stored);
        ReaderView& reader = Open({360, 640});
        reader.SetContent(std::string(kArticle));
        Settle();
        EXPECT_NEAR(Find(ReaderView::kSheetName)->LayoutRect().height, c.shown, 0.5) << c.stored;
        EXPECT_EQ(reader.IsExpanded(), c.expanded) << c.stored;
        // Even the lowest sheet covers its 56 units and the allowance for the bottom bar.
        EXPECT_GE(reader.GetBottomCover(), 56 + ReaderView::kBottomBarAllowance);
        EXPECT_EQ(reader.GetSideCover(), 0);
        view->Destroy();
    }
    // A drag of the grip is kept for the layout; the wide window's side sheet is not dragged.
    ReaderView& upright = Open({360, 640});
    // The preference still holds 5000 from the last case, so the sheet starts at 434; dragging the
    // grip down by 100 leaves 334.
    upright.SetContent(std::string(kArticle));
    Settle();
    ASSERT_TRUE(driver.Drag(ReaderView::kHandleName, {0, 100}));
    Settle();
    EXPECT_NEAR(preferences.GetFloat(ReaderView::kSheetHeightPreferences[2], -1), 334, 2);
    EXPECT_NEAR(Find(ReaderView::kSheetName)->LayoutRect().height, 334, 2);
    view->Destroy();

    ReaderView& wide = Open({1280, 800});
    EXPECT_EQ(wide.GetBottomCover(), 0);
    EXPECT_GT(wide.GetSideCover(), 400) << "the side sheet's right edge";

    // Upright, the card takes the host's width less 40, up to 320: 300 gives 260. A host of 20 is
    // too narrow for that and gets the full 320. In landscape the sheet's edge and 72 more come
    // off: 700 - 456 - 72 = 172.
    for (const auto& [host, landscape, edge, width] :
         std::initializer_list<std::tuple<float, bool, std::optional<float>, float>>{{300, false, std::nullopt, 260},
                                                                                     {1000, false, std::nullopt, 320},
                                                                                     {20, false, std::nullopt, 320},
                                                                                     {1280, true, 456.0f, 320},
                                                                                     {700, true, 456.0f, 172}})
        EXPECT_EQ(ReaderView::CardWidth(host, landscape, edge), width) << host;
}

} // namespace
} // namespace soma

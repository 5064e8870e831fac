/*
 * Runs the screenshot service inside an engine and checks the image files it writes by size and by
 * chosen pixels. The capture tests build a screen, set the output path, start the capture as a
 * routine and turn frames until it ends, then decode the written file. The batch test instead
 * names screens held as resource files, which are written to a temporary folder before its engine
 * is built.
 */
#include "engine/io/files.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/capture/screenshot_service.h"

namespace soma {
namespace {

using namespace testing;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

struct Screenshots : EngineFixture {
    // A scroll view over the whole window, with bands of these heights, in red, green and blue.
    ui::ScrollView& ShowBands(std::initializer_list<int> heights) {
        ui::Document& document = engine.ui.Create("Bands");
        service.document = &document;
        auto& view = document.Root().Add<ui::ScrollView>();
        view.SetInlineStyle("width", "100%");
        view.SetInlineStyle("height", "100%");
        static constexpr const char* kColours[] = {"#ff0000", "#00ff00", "#0000ff"};
        int index = 0;
        for (const int bandHeight : heights) {
            auto& band = view.Add();
            band.SetInlineStyle("height", fmt::format("{}px", bandHeight));
            // Flex layout could otherwise shrink the bands to fit the window, and nothing would be
            // left to scroll.
            band.SetInlineStyle("flex-shrink", "0");
            band.SetInlineStyle("background-color", kColours[index++ % 3]);
        }
        return view;
    }

    // The output path has to be set before this is called, because the image is read back from
    // there once the routine has ended.
    Image Run(Routine routine) {
        const RoutineHandle running = service.StartRoutine(std::move(routine));
        RunUntil([&] { return !running.IsRunning(); });
        return DecodeImage(*files::Read(service.outputPath));
    }

    SceneObject& object = engine.scene.Create("Capture");
    ScreenshotService& service =
        object.AddComponent<ScreenshotService>(ScreenshotParts{engine.compositor, engine.window, engine.ui});
};

TEST_F(Screenshots, ATallScreenIsStackedFromItsStripsAndScrolledBack) {
    // Two and a half windows of 300 pixels: strips at 0, 300 and 450.
    ui::ScrollView& view = ShowBands({250, 250, 250});
    RunFrames(2);
    // An offset other than zero tells a restored position from one merely reset to the top.
    view.SetScrollOffset({0, 30});
    service.outputPath = (folder / "tall.png").string();
    const Image image = Run(service.Capture());
    ASSERT_EQ(image.height, 750);
    EXPECT_EQ(image.width, 400);
    // The bands change at rows 250 and 500. Rows 299 and 300 lie on either side of the first seam.
    // The last strip can start no lower than 750 - 300 = 450, so it overlaps the second one, which
    // ends at row 599; row 620 can come from the last strip only.
    for (const auto& [row, colour] : {std::pair{0, kRed},
                                      {249, kRed},
                                      {250, kGreen},
                                      {299, kGreen},
                                      {300, kGreen},
                                      {499, kGreen},
                                      {500, kBlue},
                                      {620, kBlue},
                                      {749, kBlue}})
        EXPECT_EQ(image.At(200, row), colour) << row;
    EXPECT_EQ(view.ScrollOffset(), Vec2(0, 30));
}

TEST_F(Screenshots, ContentOneWindowHighIsOneStrip) {
    ShowBands({150, 150});
    service.outputPath = (folder / "one.png").string();
    const Image image = Run(service.Capture());
    ASSERT_EQ(image.height, 300);
    EXPECT_EQ(image.At(10, 10), kRed);
    EXPECT_EQ(image.At(10, 290), kGreen);
}

TEST_F(Screenshots, AScrollViewThatIsNeverLaidOutGivesTheWindow) {
    // The band is twice the window's height, so an image of 300 rows shows that the window was
    // taken and not the content.
    ShowBands({600}).SetDisplayed(false);
    service.outputPath = (folder / "hidden.png").string();
    const Image image = Run(service.Capture());
    EXPECT_EQ(image.height, 300);
    EXPECT_EQ(image.At(10, 10).a, 255);
}

TEST_F(Screenshots, WithoutAScrollViewTheWindowIsCaptured) {
    ui::Document& document = engine.ui.Create("Plain");
    document.Root().SetInlineStyle("background-color", "#0000ff");
    service.document = &document;
    // The handle compares equal to null once its object is gone, which the last check relies on.
    const Handle<SceneObject> auxiliary = &engine.scene.Create("Auxiliary");
    service.auxiliaryObject = auxiliary;
    service.outputPath = (folder / "plain.png").string();
    const Image image = Run(service.Capture());
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
    EXPECT_EQ(image.At(5, 5), kBlue);

    service.ReleaseCaptureObjects();
    RunFrames();
    EXPECT_TRUE(engine.ui.Documents().empty());
    EXPECT_EQ(auxiliary, nullptr);
}

TEST(ScreenshotLists, KeepThePiecesThatAreNotBlank) {
    // A piece of blanks only is dropped like an empty one, but a kept piece is not trimmed: "c "
    // keeps its blank.
    EXPECT_THAT(ScreenshotService::SplitList("a| |b||c "), ElementsAre("a", "b", "c "));
    EXPECT_THAT(ScreenshotService::SplitList(""), IsEmpty());
}

// An engine whose resources hold a few screens.
struct EngineWithScreens {
    // Returns the folder so that it can be called within the engine's initialiser. The screens are
    // thus on disk before the engine is constructed, and the folder, declared first, outlives it.
    static TemporaryFolder& Prepare(TemporaryFolder& folder) {
        for (const char* name : {"a", "b", "c"})
            files::Replace(folder / "resources/ui" / fmt::format("{}.xml", name),
                           R"(<Document><Label text="Screen"/></Document>)");
        return folder;
    }

    TemporaryFolder folder;
    ManualClock clock;
    Engine engine{clock,
                  {.window = {.size = {400, 300}, .minimumSize = {100, 100}, .offScreen = true},
                   .data = {Prepare(folder) / "data"},
                   .resourceFolders = {folder / "resources"}}};
};

// Bases are constructed in this order, so the engine and clock exist when the frame driver takes
// them.
struct Batches : testing::Test, EngineWithScreens, FrameDriver {
    Batches() : FrameDriver(engine.loop, clock) {}

    SceneObject& object = engine.scene.Create("Capture");
    ScreenshotService& service =
        object.AddComponent<ScreenshotService>(ScreenshotParts{engine.compositor, engine.window, engine.ui});
};

TEST_F(Batches, EveryItemIsCapturedAtTheBatchSize) {
    service.width = 320;
    service.height = 240;
    // Blanks are dropped from each list before names and paths are paired by position. That leaves
    // a, missing, b, c against a, missing, b, so c.xml has no path and is not captured.
    service.targetNames = "ui/a.xml| |ui/missing.xml|ui/b.xml|ui/c.xml";
    const auto out = [&](const char* name) { return (folder / "shots" / name).string(); };
    service.outputPath = fmt::format("{}|{}||{}", out("a.png"), out("missing.png"), out("b.png"));
    const RoutineHandle running = service.StartRoutine(service.CaptureBatch());
    RunUntil([&] { return !running.IsRunning(); });

    // Three names and three paths make three items, of which the one without a screen is skipped.
    for (const char* name : {"a.png", "b.png"}) {
        const Image image = DecodeImage(*files::Read(out(name)));
        EXPECT_EQ(image.width, 320) << name;
        EXPECT_EQ(image.height, 240) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(out("missing.png")));
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("ui/missing.xml")));
    EXPECT_TRUE(engine.ui.Documents().empty());
}

} // namespace
} // namespace soma

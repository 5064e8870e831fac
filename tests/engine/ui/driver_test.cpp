/*
 * Steers the interface by element name, as a person at the screen would, and checks both the
 * clicks that land and those that must be refused. Two tests share a fixture page that offers one
 * usable button and one text field among controls that cannot be reached. The last test builds a
 * whole engine with an off-screen window and ties a UiDriver to it by three callbacks: queue an
 * event, run a frame, take a picture. Input there is only queued, so a frame has to run before its
 * effect is checked.
 */
#include "engine/engine.h"
#include "engine/io/files.h"
#include "engine/ui/button.h"
#include "engine/ui/text_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

// The cover is absolute, so it takes no room in the column. It lies over the top 60 pixels, where
// the root's 24 pixels of padding put the first button, and it comes later in the markup, hence on
// top.
constexpr std::string_view kLook = R"(
    Root { padding: 24px; gap: 12px; background-color: #ECF0F3; font-family: Inter; color: #1B1F24; }
    Button { align-self: flex-start; padding: 10px 18px; border-radius: 10px; background-color: #006BFF;
             color: #FFFFFF; font-weight: 600; transition: background-color 0.15s; }
    Button:hover { background-color: #1A7BFF; }
    .cover { position: absolute; left: 0; top: 0; width: 400px; height: 60px; background-color: rgba(0,0,0,0.1); }
    TextField { width: 320px; padding: 10px 12px; border: 1px solid #C9D1D9; border-radius: 10px;
                background-color: #FFFFFF; }
    TextField:focus { border-color: #006BFF; box-shadow: 0 0 0 3px rgba(0, 107, 255, 0.25); }
)";

struct Driver : UiTest {
    Driver() {
        Show(R"(<Button name="covered" text="Under a pane"/>
                <Container name="pane" class="cover"/>
                <Button name="hidden" text="Hidden" style="display: none"/>
                <Button name="empty" style="width: 0; padding: 0"/>
                <Button name="faint" text="Invisible" style="visibility: hidden"/>
                <Button name="ok" text="Continue"/>
                <TextField name="email" placeholder="E-mail"/>)",
             kLook);
    }
};

TEST_F(Driver, RefusesControlsThatAPersonCouldNotReach) {
    const struct {
        const char* name;
        const char* says;
    } kUnreachable[] = {
        {"covered", "covered by pane"}, {"hidden", "not displayed"},           {"empty", "has no size"},
        {"faint", "not displayed"},     {"missing", "no element \"missing\""},
    };
    int clicks = 0;
    Connections counting;
    // Find gives null for "missing", so only the four controls that exist get a counter.
    for (const auto& control : kUnreachable)
        if (Element* element = ui.Documents().front()->Root().Find(control.name))
            counting += element->OnClick([&] { ++clicks; });
    // A refused click reports a test failure of its own. The macro swallows that failure and
    // passes only if there was exactly one and its text contains the expected words.
    for (const auto& control : kUnreachable)
        EXPECT_NONFATAL_FAILURE(driver.Click(control.name), control.says);
    EXPECT_EQ(clicks, 0);
    Get("ok").SetEnabled(false);
    Frame();
    EXPECT_NONFATAL_FAILURE(driver.Click("ok"), "disabled");
}

TEST_F(Driver, ClicksAndTypesThroughTheScreenAndSavesWhatItShows) {
    int clicks = 0;
    const Connection counting = Get("ok").OnClick([&] { ++clicks; });
    ASSERT_TRUE(driver.Click("ok"));
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(driver.Type("email", "student@example.org"));
    EXPECT_EQ(Get<TextField>("email").Value(), "student@example.org");
    // The background changes over 0.15 s, so 0.2 s lets a hover that began or ended with the
    // clicks run out before the picture is taken.
    RunFor(0.2s);
    const auto path = driver.SaveScreenshot("ui_driver_light");
    const Image picture = DecodeImage(files::Read(path).value());
    EXPECT_EQ(picture.width, 1280);
    // The button shows in the accent colour where the driver clicked it.
    const Vec2 centre = Get("ok").WorldBound().Center();
    // Four pixels in from the left edge is still inside the 18 pixels of padding, so no white
    // letter is hit, and half-way down the rounded corners are out of the way. Normal (#006BFF)
    // and hovered (#1A7BFF) both pass: red is 0 or 26, blue 255.
    const Pixel pixel = picture.At(static_cast<int>(Get("ok").WorldBound().x + 4), static_cast<int>(centre.y));
    EXPECT_NEAR(pixel.b, 255, 10);
    EXPECT_LT(pixel.r, 60);
}

// Through the whole engine: the window's events reach the interface, and the model is not told of a click on it.
TEST(DriverInTheEngine, AClickOnAButtonNeverReachesTheModel) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "ui");
    files::Replace(folder / "ui/screen.xml", R"(<Document>
        <Container picking="ignore" style="width: 100%; height: 100%">
          <Button name="menu" text="Menu" style="width: 80px; height: 40px; background-color: #006BFF"/>
        </Container></Document>)");
    ManualClock clock;
    // The engine is declared after the folder and the clock it uses, so it is destroyed before
    // them.
    Engine engine(clock, {.window = {.size = {400, 300}, .offScreen = true},
                          .data = {folder / "data"},
                          .contentFolder = folder / "content",
                          .resourceFolders = {folder.Path()}});
    FrameDriver frames(engine.loop, clock);
    engine.ui.Open("ui/screen.xml");
    UiDriver driver(engine.ui, {.send = [&](InputEvent event) { engine.input.Queue(std::move(event)); },
                                .frame = [&] { frames.RunFrames(1); },
                                .picture = [&] { return engine.compositor.Screenshot(); }});
    driver.Frames(2);
    int clicks = 0;
    const Connection counting = engine.ui.Documents().front()->Root().Find("menu")->OnClick([&] { ++clicks; });
    ASSERT_TRUE(driver.Click("menu"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine.input.IsPointerOverUi());
    // The point is inside the 400 by 300 window but outside the 80 by 40 button, so only the
    // container with picking="ignore" lies there.
    engine.input.Queue(PointerInput{.kind = PointerInput::Kind::Move, .position = {300, 200}});
    driver.Frames();
    EXPECT_FALSE(engine.input.IsPointerOverUi()) << "Over an ignored element the pointer falls through";
    const Image shown = engine.compositor.Screenshot();
    // Ten pixels from the button's right edge and five from its bottom, away from the middle of
    // the button.
    EXPECT_EQ(shown.At(70, 35).b, 255) << "The overlay is in the window";
}

} // namespace
} // namespace soma::ui

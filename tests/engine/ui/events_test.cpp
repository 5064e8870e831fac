/*
 * Feeds raw pointer, key and wheel input to the interface and checks which elements hear of it, in
 * what order, and what state is left behind. The fixture's page has a 100 by 40 button in the top
 * left corner, inside two containers, with a hidden button below it and an overlay that ignores
 * picking across everything. Tests aim by fixed points: (20, 20) is the button, (20, 60) the
 * hidden one, and points far from the corner fall on the outer container. Handlers run inside
 * HandleInput, so most results are checked right after it, without a frame.
 */
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

using Kind = PointerInput::Kind;

struct Events : UiTest {
    Events() {
        Show(R"(<Container name="outer" class="fill">
                  <Container name="inner" class="box"><Button name="button" class="box"/></Container>
                  <Container name="overlay" class="cover" picking="ignore"/>
                  <Button name="ghost" class="box" style="visibility: hidden"/>
                </Container>)",
             ".fill { width: 100%; height: 100%; } .box { width: 100px; height: 40px; } "
             ".cover { position: absolute; width: 100%; height: 100%; }");
    }

    void Pointer(Kind kind, Vec2 at, int id = kMousePointerId) {
        ui.HandleInput(PointerInput{.kind = kind, .pointerId = id, .position = at, .time = clock.Now()});
    }

    // One full press, down and up. The type is written soma::Key because the method bears the same
    // name; in a call such as Key(Key::Tab) the name before the :: is looked up among types and
    // namespaces only, so it still finds the enum.
    void Key(soma::Key key, Modifiers modifiers = {}) {
        ui.HandleInput(KeyInput{.key = key, .down = true, .modifiers = modifiers});
        ui.HandleInput(KeyInput{.key = key, .down = false, .modifiers = modifiers});
    }

    // Listens on each named element in both phases and writes one line per call, such as "inner
    // down" for the way to the target and "inner up" for the way back; "down" has nothing to do
    // with a pressed button. The log is captured by reference and must outlive the connections, so
    // tests declare it first. The lines do not name the event type.
    template <class E>
    Connections Record(std::vector<std::string>& log, std::initializer_list<const char*> names) {
        Connections connections;
        for (const char* name : names)
            for (const Phase phase : {Phase::TrickleDown, Phase::Bubble})
                connections += Get(name).On<E>(
                    [&log, name, phase](E&) {
                        log.push_back(fmt::format("{} {}", name, phase == Phase::TrickleDown ? "down" : "up"));
                    },
                    phase);
        return connections;
    }
};

TEST_F(Events, TrickleDownThenBubbleAndStopWhereAsked) {
    std::vector<std::string> log;
    const Connections recording = Record<PointerDownEvent>(log, {"outer", "inner", "button"});
    Pointer(Kind::Down, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"outer down", "inner down", "button down", "button up", "inner up",
                                             "outer up"}));
    log.clear();
    // The recorder on the inner container still logs its "down" line, but the button below and the
    // whole way back hear nothing.
    const Connection stopping =
        Get("inner").On<PointerDownEvent>([](PointerDownEvent& event) { event.StopPropagation(); }, Phase::TrickleDown);
    Pointer(Kind::Down, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"outer down", "inner down"}));
}

TEST_F(Events, AClickNeedsPressAndReleaseOnTheSameEnabledElement) {
    int clicks = 0;
    // A press sets Active at once and the release clears it, both without a frame between.
    Handle<Element> button = &Get("button");
    const Connection counting = Get("button").OnClick([&] { ++clicks; });
    Pointer(Kind::Down, {20, 20});
    EXPECT_TRUE(button->HasState(PseudoState::Active));
    Pointer(Kind::Up, {20, 20});
    EXPECT_FALSE(button->HasState(PseudoState::Active));
    // Two half clicks: pressed on the button and released outside, then the other way round.
    // Neither counts, so the total stays at the one full click before them.
    Pointer(Kind::Down, {20, 20});
    Pointer(Kind::Up, {300, 300});
    Pointer(Kind::Down, {300, 300});
    Pointer(Kind::Up, {20, 20});
    EXPECT_EQ(clicks, 1);
    // Only the parent is disabled; the button inside it has to refuse the click as well.
    Get("inner").SetEnabled(false);
    Pointer(Kind::Down, {20, 20});
    Pointer(Kind::Up, {20, 20});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.IsOverUi({20, 20})) << "A disabled button still keeps the click from the model";
}

TEST_F(Events, AnElementMayRemoveItselfInItsOwnHandler) {
    // A handle instead of a reference, because the button is gone after its own handler has run.
    // The handle then tests false, where a reference would dangle.
    Handle<Element> button = &Get("button");
    std::vector<std::string> log;
    const Connections recording = Record<ClickEvent>(log, {"outer", "inner"});
    Connection removing = Get("button").OnClick([&] { button->RemoveFromParent(); });
    Pointer(Kind::Down, {20, 20});
    Pointer(Kind::Up, {20, 20});
    EXPECT_FALSE(button);
    // The click still passed through the ancestors it had when it began.
    EXPECT_EQ(log, (std::vector<std::string>{"outer down", "inner down", "inner up", "outer up"}));
    // The connection outlives the element it was made on. Disconnecting it and running a frame
    // must both cope with the button being gone.
    removing.Disconnect();
    Frame();
}

TEST_F(Events, OnlyPickableElementsCountAsOverTheUi) {
    EXPECT_TRUE(ui.IsOverUi({20, 20}));
    EXPECT_EQ(ui.ElementAt({20, 20}), &Get("button"));
    EXPECT_EQ(ui.ElementAt({20, 60}), &Get("outer")) << "Hidden elements let the pointer through";
    // Ignoring applies to the element alone, not to its children: (500, 500) now hits nothing,
    // while the button at (20, 20) is still found.
    Get("outer").SetPicking(PickingMode::Ignore);
    EXPECT_FALSE(ui.IsOverUi({500, 500})) << "Ignored elements let the pointer reach the model";
    EXPECT_TRUE(ui.IsOverUi({20, 20}));
    // Without the inner container the hidden button moves up to the corner, under the point that
    // is tested. It lets the pointer through there too.
    Get("inner").SetDisplayed(false);
    Frame();
    EXPECT_FALSE(ui.IsOverUi({20, 20}));
}

TEST_F(Events, CaptureKeepsThePointerAndCancelEndsTheGesture) {
    std::vector<std::string> log;
    // Three event types share one log. In the first gesture the first "button down", "button up"
    // pair is therefore the move and the second pair the release; the press itself is not
    // recorded.
    const Connections recording[] = {Record<PointerMoveEvent>(log, {"button"}), Record<PointerUpEvent>(log, {"button"}),
                                     Record<PointerCancelEvent>(log, {"button"})};
    const Connection capturing = Get("button").On<PointerDownEvent>(
        [](PointerDownEvent& event) { event.Target()->CapturePointer(event.pointerId); });
    Pointer(Kind::Down, {20, 20}, 3);
    EXPECT_TRUE(Get("button").HasPointerCapture(3));
    // (600, 600) is over the outer container, so the button hears the move and the release only
    // because it holds the capture. The release then ends the capture.
    Pointer(Kind::Move, {600, 600}, 3);
    Pointer(Kind::Up, {600, 600}, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up", "button down", "button up"}));
    EXPECT_FALSE(Get("button").HasPointerCapture(3));
    log.clear();
    Pointer(Kind::Down, {20, 20}, 4);
    // The capture was taken for pointer 4 as well. A single pair in the log shows that the cancel
    // does not also arrive as a release, and the pressed state has to go with it.
    Pointer(Kind::Cancel, {20, 20}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up"})) << "Only the cancel";
    EXPECT_FALSE(Get("button").HasState(PseudoState::Active));
}

TEST_F(Events, TabEnterAndSpaceWorkTheFocusedControl) {
    // Shown above the fixture's page. Tab stays in this document: the buttons of the page below
    // never turn up in the order.
    Document& second = Show(R"(<Container class="row">
        <Button name="first"/><Button name="off" enabled="false"/><TextField name="field"/>
        <Button name="hidden" style="display: none"/><Button name="last"/></Container>)",
                            ".row { flex-direction: row; }", 1);
    std::vector<std::string> order;
    // Three controls can take the focus, so the fourth step shows the wrap back to the first. The
    // disabled button and the one with display: none are skipped. Shift+Tab from there wraps the
    // other way, to the last.
    for (int step = 0; step < 4; ++step) {
        Key(Key::Tab);
        order.push_back(ui.FocusedElement()->Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "field", "last", "first"}));
    EXPECT_TRUE(Get("first").HasState(PseudoState::Focus));
    Key(Key::Tab, {.shift = true});
    EXPECT_EQ(ui.FocusedElement(), &Get("last"));

    int clicks = 0;
    const Connection counting = Get("last").OnClick([&] { ++clicks; });
    Key(Key::Enter);
    Key(Key::Space);
    ui.HandleInput(KeyInput{.key = Key::Enter, .down = true, .repeat = true});
    EXPECT_EQ(clicks, 2) << "A held key does not click again";

    // Keys without focus go to the top document's root, repeats and all.
    Get("last").Blur();
    std::vector<bool> repeats;
    const Connection keys =
        second.Root().On<KeyDownEvent>([&](KeyDownEvent& event) { repeats.push_back(event.repeat); });
    ui.HandleInput(KeyInput{.key = Key::Escape, .down = true});
    ui.HandleInput(KeyInput{.key = Key::Escape, .down = true, .repeat = true});
    EXPECT_EQ(repeats, (std::vector<bool>{false, true}));

    Get("field").Focus();
    EXPECT_TRUE(ui.IsTextFieldFocused());
    Get("field").SetEnabled(false);
    EXPECT_EQ(ui.FocusedElement(), nullptr) << "Disabling takes the focus away";
    Get("first").Focus();
    // Disabling was checked without a frame; for hiding, a frame runs before the focus is looked
    // at.
    second.Root().SetDisplayed(false);
    Frame();
    EXPECT_EQ(ui.FocusedElement(), nullptr) << "So does hiding";
}

TEST_F(Events, WheelBubblesAndAFailingHandlerIsLogged) {
    std::vector<Vec2> wheels;
    // The handler sits on the target and throws before the event reaches the outer container. The
    // exception must neither escape HandleInput nor stop the event from bubbling; its message ends
    // up in the fixture's errors.
    const Connection failing = Get("button").On<WheelEvent>([] { throw std::runtime_error("handler broke"); });
    const Connection counting =
        Get("outer").On<WheelEvent>([&](WheelEvent& event) { wheels.push_back(event.notches); });
    ui.HandleInput(WheelInput{.position = {20, 20}, .notches = {0, -2}});
    EXPECT_EQ(wheels, (std::vector<Vec2>{{0, -2}}));
    EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("handler broke")));
}

TEST_F(Events, LinksOfRichTextAreHitAndClicked) {
    Show(R"(<Label name="article" rich="true" style="position: absolute; left: 300px; top: 300px"/>)", "", 3);
    auto& article = Get<Label>("article");
    // The link contains a tag-like "<main>". Escaped, it cannot be taken for markup, and LinkAt
    // and the event both give back the unescaped text.
    article.SetText(
        fmt::format("<link=\"{}\">Humerus</link> and plain words after it", EscapeRichText("Humerus (r) <main>")));
    Frame();
    std::vector<std::string> links;
    const Connection listening =
        article.On<LinkClickedEvent>([&](LinkClickedEvent& event) { links.push_back(event.link); });
    // Read only after the frame, since the new text changes the size of the label. Ten pixels in
    // from the left falls on the linked word, ten in from the right on the plain words.
    const Rect bound = article.WorldBound();
    const Vec2 onLink{bound.x + 10, bound.Center().y};
    const Vec2 onPlain{bound.Max().x - 10, bound.Center().y};
    EXPECT_EQ(article.LinkAt(onLink), "Humerus (r) <main>");
    EXPECT_EQ(article.LinkAt(onPlain), std::nullopt);
    for (const Vec2 at : {onLink, onPlain}) {
        Pointer(Kind::Down, at);
        Pointer(Kind::Up, at);
    }
    EXPECT_EQ(links, (std::vector<std::string>{"Humerus (r) <main>"}));
}

TEST_F(Events, HoverFollowsThePointerAndSetsTheCursor) {
    Show("<Button name=\"link\" class=\"link\"/>", ".link { width: 50px; height: 20px; cursor: pointer; }", 2);
    Pointer(Kind::Move, {10, 10});
    EXPECT_TRUE(Get("link").HasState(PseudoState::Hover));
    EXPECT_EQ(window.cursor, CursorShape::Hand);
    // The link is 20 pixels high, so y = 30 is just below it and reaches the button of the page
    // underneath. The hover then covers the button and its ancestors, and the cursor goes back to
    // the arrow.
    Pointer(Kind::Move, {10, 30});
    EXPECT_FALSE(Get("link").HasState(PseudoState::Hover));
    EXPECT_TRUE(Get("button").HasState(PseudoState::Hover));
    EXPECT_TRUE(Get("outer").HasState(PseudoState::Hover));
    EXPECT_EQ(window.cursor, CursorShape::Arrow);
    Pointer(Kind::Leave, {});
    Pointer(Kind::Move, {900, 700});
    EXPECT_FALSE(Get("button").HasState(PseudoState::Hover));
}

} // namespace
} // namespace soma::ui

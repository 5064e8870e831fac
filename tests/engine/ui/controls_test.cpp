/*
 * Works each control as a user would, by click, drag, wheel and key, and checks its value, the
 * notices it sends and where it lies. The Controls fixture shows one of each in a single document
 * under kSheet, whose sizes enter the expected numbers. The driver finds controls by name, while
 * Press and TypeText go to whatever holds the focus, so a test has to click or focus a control
 * before it types. Input the driver does not cover goes straight to ui.HandleInput. Handlers stay
 * attached through the Connection objects kept in each test.
 */
#include "engine/ui/button.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

// The tests count on these sizes: rows of 50px in a view of 200px, a slider 200px long, menu items
// of 30px and 6px of padding in the text fields. A change here needs the numbers there changed as
// well.
constexpr std::string_view kSheet = R"(
    Root { padding: 20px; gap: 10px; }
    TextField { width: 300px; padding: 6px; font-size: 16px; }
    .tall { height: 120px; }
    ScrollView { height: 200px; width: 300px; }
    .row { height: 50px; }
    Toggle { flex-direction: row; align-self: flex-start; }
    .toggle-track { width: 40px; height: 24px; }
    Slider { width: 200px; height: 24px; }
    .slider-track { height: 4px; margin-top: 10px; }
    DropDown { width: 200px; height: 36px; flex-direction: row; }
    .dropdown-text { flex-grow: 1; }
    .dropdown-item { height: 30px; }
    .hint { width: 40px; height: 40px; }
)";

struct Controls : UiTest {
    Controls() {
        Show(R"(<TextField name="field" placeholder="Search"/>
                <TextField name="notes" class="tall" multiline="true"/>
                <TextField name="secret" password="true"/>
                <ScrollView name="list"/>
                <Toggle name="switch" text="Sound"/>
                <Slider name="volume" low="0" high="10" value="2"/>
                <DropDown name="language" choices="English, Русский, Deutsch" index="0"/>
                <Button name="help" class="hint" tooltip="Open the help"/>)",
             kSheet);
        // Enough rows to overflow the view several times, so there is room to scroll, drag and
        // coast.
        for (int row = 0; row < 20; ++row)
            Get("list").Add<Button>(fmt::format("Row {}", row)).AddClass("row");
        // The rows came after Show, so they need a frame to be styled and laid out before a test
        // measures or clicks them.
        Frame();
    }

    TextField& Field(std::string_view name = "field") { return Get<TextField>(name); }
};

TEST_F(Controls, TextFieldsEditByCharacterAndWordWithNotices) {
    std::vector<std::string> changes;
    const Connection watching = Field().On<ChangeEvent<std::string>>(
        [&](ChangeEvent<std::string>& event) { changes.push_back(event.newValue); });
    ASSERT_TRUE(driver.Type("field", "Musculus бицепс"));
    EXPECT_EQ(Field().Value(), "Musculus бицепс");
    // Eight Latin letters, a space and six Cyrillic letters make 15. Counted in bytes it would be
    // 21.
    EXPECT_EQ(changes.size(), 15u) << "One notice for each character typed";
    EXPECT_TRUE(ui.IsTextFieldFocused());

    // Takes the whole word бицепс and leaves the space before it.
    driver.Press(Key::Backspace, {.control = true});
    EXPECT_EQ(Field().Value(), "Musculus ");
    // Steps back over that space first, so that the next press selects the word alone and the
    // typing after it replaces just the word.
    driver.Press(Key::Left);
    driver.Press(Key::Left, {.shift = true, .control = true});
    EXPECT_EQ(Field().SelectedText(), "Musculus");
    driver.TypeText("M.");
    EXPECT_EQ(Field().Value(), "M. ");
    driver.Press(Key::Home);
    driver.Press(Key::Delete);
    EXPECT_EQ(Field().Value(), ". ");

    changes.clear();
    // Of the two ways to set a value from code, only SetValue sends a notice, and it sends one for
    // the whole text, not one for each character.
    Field().SetValueWithoutNotify("quiet");
    EXPECT_TRUE(changes.empty());
    Field().SetValue("loud");
    EXPECT_EQ(changes, (std::vector<std::string>{"loud"}));

    std::vector<int> submits;
    const Connection submitting = Field().On<SubmitEvent>([&] { submits.push_back(1); });
    driver.Press(Key::Enter);
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_EQ(Field().Value(), "loud") << "One line has no line breaks";
}

TEST_F(Controls, TextFieldsCutCopyAndPasteThroughTheClipboard) {
    ASSERT_TRUE(driver.Type("field", "Hepar"));
    driver.Press(Key::A, {.control = true});
    driver.Press(Key::C, {.control = true});
    EXPECT_EQ(window.clipboard, "Hepar");
    driver.Press(Key::X, {.control = true});
    EXPECT_EQ(Field().Value(), "");
    window.clipboard = "two\nlines";
    driver.Press(Key::V, {.control = true});
    // A field of one line turns the pasted break into a space. The clipboard keeps its break,
    // which is how the password check below can tell that nothing was copied over it.
    EXPECT_EQ(Field().Value(), "two lines");

    // A password is never copied out.
    ASSERT_TRUE(driver.Type("secret", "hunter2"));
    driver.Press(Key::A, {.control = true});
    driver.Press(Key::C, {.control = true});
    EXPECT_EQ(window.clipboard, "two\nlines");

    ASSERT_TRUE(driver.Type("notes", "one\ntwo"));
    EXPECT_EQ(Field("notes").Value(), "one\ntwo");
    // The caret stands at the end of "two" and moves to the end of "one", so the plus goes in
    // before the line break.
    driver.Press(Key::Up);
    driver.TypeText("+");
    EXPECT_EQ(Field("notes").Value(), "one+\ntwo");
}

TEST_F(Controls, TextFieldsShowWhatTheInputMethodComposes) {
    ASSERT_TRUE(driver.Type("field", "ab"));
    ASSERT_TRUE(window.textInputArea.has_value()) << "The input method is told where the caret is";
    // A copy, because the window's own area moves on with the caret during the composition.
    const Rect before = *window.textInputArea;
    const int told = window.textInputAreas;
    // Long enough for a blinking caret to change many times, while its place stays the same.
    RunFor(2s);
    EXPECT_EQ(window.textInputAreas, told) << "Not again while the caret blinks in place";
    ui.HandleInput(CompositionInput{"にほ", 2});
    driver.Frames();
    EXPECT_EQ(Field().Value(), "ab") << "Not yet part of the value";
    EXPECT_EQ(Field().Composition(), "にほ");
    EXPECT_GT(window.textInputArea->x, before.x);
    // The composition is cleared first and the finished text sent after it. That text enters the
    // value as typed text does, so the field holds it once.
    ui.HandleInput(CompositionInput{"", 0});
    ui.HandleInput(TextInput{"日本"});
    driver.Frames();
    EXPECT_EQ(Field().Value(), "ab日本");
    // The caret counts bytes: two for "ab" and three for each of the two characters make 8.
    EXPECT_EQ(Field().Caret(), Field().Value().size());
    // The toggle takes the focus, so the field has to give up text input.
    driver.Click("switch");
    EXPECT_FALSE(window.textInputArea.has_value()) << "Text input ends with the focus";
}

TEST_F(Controls, TextFieldsSelectByPointerAndKeepTheirLimits) {
    Field().SetValueWithoutNotify("Vena cava superior");
    Field().SetMaxLength(20);
    driver.Frames();
    ASSERT_TRUE(driver.Click("field"));
    driver.Press(Key::End);
    // The value has 18 characters and the limit is 20, so the comma and the space still fit and
    // "right" is dropped.
    driver.TypeText(", right");
    EXPECT_EQ(Field().Value(), "Vena cava superior, ");
    Field().SetReadOnly(true);
    driver.TypeText("x");
    driver.Press(Key::Backspace);
    EXPECT_EQ(Field().Value(), "Vena cava superior, ");
    // A press at the far left puts the caret first; a drag to the right selects.
    const Rect bound = Field().WorldBound();
    // Just past the 6px of padding, where the text begins.
    const Vec2 start{bound.x + 7, bound.Center().y};
    ui.HandleInput(PointerInput{.kind = PointerInput::Kind::Down, .position = start, .time = 10s});
    ui.HandleInput(PointerInput{.kind = PointerInput::Kind::Move, .position = start + Vec2(60, 0)});
    ui.HandleInput(PointerInput{.kind = PointerInput::Kind::Up, .position = start + Vec2(60, 0)});
    // The anchor stays where the press fell while the other end of the selection follows the
    // pointer.
    EXPECT_EQ(Field().SelectionAnchor(), 0u);
    // How many letters 60 pixels cover depends on the font, so the test asks for more than three
    // and, below, for a beginning of "Vena cava".
    EXPECT_GT(Field().SelectedText().size(), 3u);
    EXPECT_TRUE(std::string_view("Vena cava").starts_with(Field().SelectedText()));
}

TEST_F(Controls, ScrollViewsScrollByWheelAndDragWithoutClicking) {
    auto& list = Get<ScrollView>("list");
    // Twenty rows of 50 make 1000, and the view shows 200 of them, which leaves 800 to scroll.
    EXPECT_EQ(list.MaxScrollOffset(), Vec2(0, 20 * 50 - 200));
    ASSERT_TRUE(driver.Wheel("list", {0, -2}));
    EXPECT_EQ(list.ScrollOffset(), Vec2(0, 2 * ScrollView::kWheelStep));
    int clicks = 0;
    Connections counting;
    // Each row counts, since the drag begins on whichever row lies under the pointer and that one
    // must not take the release for a click.
    for (Button* row : list.FindAll<Button>({.className = "row"}))
        counting += row->OnClick([&] { ++clicks; });
    ASSERT_TRUE(driver.Drag("list", {0, -120}));
    const float released = list.ScrollOffset().y;
    // The two wheel steps account for the 96 and the drag for the 120.
    EXPECT_GE(released, 96 + 120) << "The content follows the pointer";
    EXPECT_EQ(clicks, 0) << "A drag is no click";
    RunFor(0.5s);
    EXPECT_GT(list.ScrollOffset().y, released + 20) << "A quick drag flies on";
    // Time for the flight to die out. The offset is then read twice, half a second apart, to show
    // that the list has come to rest.
    RunFor(2s);
    const float settled = list.ScrollOffset().y;
    RunFor(0.5s);
    EXPECT_EQ(list.ScrollOffset().y, settled);
    ASSERT_TRUE(driver.Wheel("list", {0, -100}));
    EXPECT_EQ(list.ScrollOffset().y, 800) << "Clamped at the end";
    // What lies below the view is not there to be clicked.
    list.SetScrollOffset({});
    driver.Frames();
    // Passes only if the driver reports a failure that says "lies outside". The last row begins at
    // 950, far below the 200 in view.
    EXPECT_NONFATAL_FAILURE(driver.Click(*list.Content().Children().back()), "lies outside");
    // The row needs a frame at its new place before the click. The one click counted after it also
    // shows that the refused attempt reached no handler.
    list.ScrollTo(*list.Content().Children().back());
    driver.Frames();
    EXPECT_TRUE(driver.Click(*list.Content().Children().back()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, TogglesSlidersAndDropDownsChangeWithNotices) {
    std::vector<bool> toggled;
    const Connection a =
        Get("switch").On<ChangeEvent<bool>>([&](ChangeEvent<bool>& event) { toggled.push_back(event.newValue); });
    ASSERT_TRUE(driver.Click("switch"));
    EXPECT_TRUE(Get<Toggle>("switch").Value());
    EXPECT_TRUE(Get("switch").HasState(PseudoState::Checked));
    // The click left the focus on the toggle, so Space flips it back and sends the second notice.
    driver.Press(Key::Space);
    EXPECT_EQ(toggled, (std::vector<bool>{true, false}));

    auto& volume = Get<Slider>("volume");
    EXPECT_EQ(volume.Value(), 2);
    ASSERT_TRUE(driver.Drag("volume", {60, 0}));
    // The drag starts at the middle of the slider, and the press there already sets 5 whatever the
    // value was. 60 of 200 pixels are 3 of the 10 units, which makes 8.
    EXPECT_NEAR(volume.Value(), 8, 0.1);
    driver.Press(Key::Home);
    EXPECT_EQ(volume.Value(), 0);
    driver.Press(Key::Right);
    // One press of the arrow moves the value by a hundredth of the range, here 0.1.
    EXPECT_NEAR(volume.Value(), 0.1, 1e-5);

    auto& language = Get<DropDown>("language");
    std::vector<int> chosen;
    const Connection b =
        language.On<ChangeEvent<int>>([&](ChangeEvent<int>& event) { chosen.push_back(event.newValue); });
    ASSERT_TRUE(driver.Click("language"));
    EXPECT_TRUE(language.IsOpen());
    Element* russian = nullptr;
    // All documents are searched, so the test does not depend on which of them holds the open
    // menu.
    for (Document* document : ui.Documents())
        for (Element* item : document->Root().FindAll({.className = "dropdown-item"}))
            if (static_cast<Label*>(item)->Text() == "Русский")
                russian = item;
    ASSERT_NE(russian, nullptr);
    ASSERT_TRUE(driver.Click(*russian));
    EXPECT_FALSE(language.IsOpen());
    EXPECT_EQ(language.Value(), "Русский");
    // Choices count from 0, so "Русский" is 1. Opening and closing the menu sends nothing.
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    // A press beside the menu closes it and chooses nothing.
    ASSERT_TRUE(driver.Click("language"));
    ui.HandleInput(PointerInput{.kind = PointerInput::Kind::Down, .position = {1200, 700}});
    driver.Frames(2);
    EXPECT_FALSE(language.IsOpen());
    // By the keyboard: the menu opens on the choice, the arrows move, Enter takes.
    language.Focus();
    driver.Press(Key::Enter);
    ASSERT_TRUE(language.IsOpen());
    EXPECT_EQ(static_cast<Label*>(ui.FocusedElement())->Text(), "Русский");
    driver.Press(Key::Down);
    driver.Press(Key::Enter);
    EXPECT_FALSE(language.IsOpen());
    EXPECT_EQ(language.Value(), "Deutsch");
    // The focus comes back from the menu to the control, so the keyboard can open it again.
    EXPECT_EQ(ui.FocusedElement(), &language);
    language.SetIndexWithoutNotify(0);
    // Just the choice by pointer and the one by keyboard: neither the press beside the menu nor
    // the silent change back to 0 has added a notice.
    EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
    // Low in the window, it opens upwards.
    language.SetInlineStyle("position", "absolute");
    language.SetInlineStyle("bottom", "10px");
    driver.Frames();
    ASSERT_TRUE(driver.Click("language"));
    Element* menu = nullptr;
    for (Document* document : ui.Documents())
        if (Element* found = document->Root().FindFirst({.className = "dropdown-menu"}))
            menu = found;
    ASSERT_NE(menu, nullptr);
    EXPECT_LE(menu->WorldBound().Max().y, language.WorldBound().y);
    // Two items of 30px would make 60, so more than two have to show: the menu is not squeezed
    // when it opens upwards.
    EXPECT_GT(menu->WorldBound().height, 60);
    // Left open, it goes with the rest.
}

TEST_F(Controls, TooltipsShowAfterTheDelayAndGoWithThePointer) {
    // Looks the tooltip up anew on each call, because the element comes and goes and a pointer
    // kept from before may no longer be good.
    const auto tooltip = [&]() -> Tooltip* {
        for (Document* document : ui.Documents())
            if (auto tips = document->Root().FindAll<Tooltip>(); !tips.empty())
                return tips.front();
        return nullptr;
    };
    ASSERT_TRUE(driver.Hover("help"));
    EXPECT_EQ(tooltip(), nullptr);
    RunFor(UiSystem::kTooltipDelay);
    driver.Frames();
    ASSERT_NE(tooltip(), nullptr);
    EXPECT_EQ(tooltip()->Text(), "Open the help");
    // It shows below the button, clear of its lower edge.
    EXPECT_GT(tooltip()->WorldBound().y, Get("help").WorldBound().Max().y);
    // Bounds are in the units of the layout and ElementAt takes window pixels, hence the scale.
    EXPECT_EQ(ui.ElementAt(tooltip()->WorldBound().Center() * ui.Scale()), nullptr) << "It takes no pointer";
    ASSERT_TRUE(driver.Hover("field"));
    driver.Frames();
    EXPECT_EQ(tooltip(), nullptr);

    // A screen that goes away under the pointer takes its tooltip with it.
    ASSERT_TRUE(driver.Hover("help"));
    RunFor(UiSystem::kTooltipDelay);
    driver.Frames();
    ASSERT_NE(tooltip(), nullptr);
    Get("help").OwnerDocument()->SetVisible(false);
    driver.Frames();
    EXPECT_EQ(tooltip(), nullptr);
    Get("help").OwnerDocument()->SetVisible(true);

    // A click sends it away for as long as the pointer stays, since what the click opens lies where it would show.
    ASSERT_TRUE(driver.Click("help"));
    // Twice the delay, so that a tooltip merely put off by the click would have shown by now.
    RunFor(UiSystem::kTooltipDelay * 2);
    driver.Frames();
    EXPECT_EQ(tooltip(), nullptr);
    ASSERT_TRUE(driver.Hover("field"));
    ASSERT_TRUE(driver.Hover("help"));
    RunFor(UiSystem::kTooltipDelay);
    driver.Frames();
    ASSERT_NE(tooltip(), nullptr) << "back once the pointer came again";

    // A new window size moves what it pointed at: it goes, and does not come back in its old place.
    window.size = {800, 600};
    driver.Frames();
    EXPECT_EQ(tooltip(), nullptr);
    RunFor(UiSystem::kTooltipDelay * 2);
    driver.Frames();
    EXPECT_EQ(tooltip(), nullptr);
}

} // namespace
} // namespace soma::ui

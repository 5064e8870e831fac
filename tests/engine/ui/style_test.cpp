/*
 * Follows style text from a string to the style an element ends up with. The first tests hand text
 * straight to the value parsers, to ApplyProperty and to StyleSheet::Parse, with no document open.
 * The Cascade tests write a sheet and a markup file, open the document and read Style() of named
 * elements. There a change made by a direct call shows only after Frame(), so the call, the frame
 * and the check have to stay in that order. The last test also reads a running counter, so it
 * covers how many elements a change restyles as well as the result.
 */
#include "engine/ui/label.h"
#include "engine/ui/style/properties.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/toggle.h"
#include "tests/support/ui/ui_harness.h"

#include <gmock/gmock.h>

namespace soma::ui {
namespace {

using testing::HasSubstr;

// A parser's result compares equal to the value it read and tests false when the text is refused,
// so both outcomes are checked without exceptions.
TEST(StyleValues, ParseWhatSheetsWriteAndRefuseTheRest) {
    EXPECT_EQ(ParseLength("12px"), Length::Px(12));
    EXPECT_EQ(ParseLength("50%"), Length::Percent(50));
    // Zero needs no unit, while the bare "12" is among the refused lengths below.
    EXPECT_EQ(ParseLength("0"), Length::Px(0));
    EXPECT_EQ(ParseLength("auto"), Length::Auto());
    EXPECT_EQ(ParseColor("#006BFF"), Color::FromHex(0x006BFF));
    // The short form doubles each digit, so #fff reads as #ffffff.
    EXPECT_EQ(ParseColor("#fff"), kWhite);
    EXPECT_EQ(ParseColor("rgba(0, 0, 0, 0.5)"), kBlack.WithAlpha(0.5f));
    // Times are held in seconds and angles in degrees: 150 / 1000 = 0.15, and 0.25 * 360 = 90.
    EXPECT_EQ(ParseTime("150ms"), 0.15f);
    EXPECT_EQ(ParseAngle("0.25turn"), 90.0f);
    // The text holds four commas but only two shadows, because the three inside rgba() must not
    // split the list. The third length of a shadow is its blur, here 8.
    const auto shadows = ParseShadows("0 2px 8px rgba(0,0,0,0.2), inset 0 0 0 1px #fff");
    ASSERT_TRUE(shadows && shadows->size() == 2);
    EXPECT_EQ((*shadows)[0].blur, 8);
    EXPECT_TRUE((*shadows)[1].inset);
    const auto gradient = ParseGradient("linear-gradient(to right, #000, #fff 80%)");
    ASSERT_TRUE(gradient);
    // "to right" is stored as its angle, 90 degrees, and a stop's 80% as the fraction 0.8.
    EXPECT_EQ(gradient->angle, 90);
    EXPECT_EQ(gradient->stops[1].position, 0.8f);
    const auto transitions = ParseTransitions("opacity 0.2s ease-out, translate 100ms linear 50ms");
    ASSERT_TRUE(transitions && transitions->size() == 2);
    // The first time of an entry is the duration and the second the delay: 50ms gives 0.05.
    EXPECT_EQ((*transitions)[1].delay, 0.05f);

    // In turn: no unit, an unknown unit, no number, a number above the float range of about
    // 3.4e38, and a doubled sign.
    for (const char* bad : {"12", "12pt", "px", "1e40px", "--1px"})
        EXPECT_FALSE(ParseLength(bad)) << bad;
    // Two hex digits, letters beyond f, two channels in place of three, an unknown name, and
    // channels that are not numbers.
    for (const char* bad : {"#12", "#ggg", "rgb(1, 2)", "blurple", "rgb(a, b, c)"})
        EXPECT_FALSE(ParseColor(bad)) << bad;
    // A shadow needs two offsets, a gradient two stops, and a transition a time that can be read.
    EXPECT_FALSE(ParseShadows("2px red"));
    EXPECT_FALSE(ParseGradient("linear-gradient(#000)"));
    EXPECT_FALSE(ParseTransitions("opacity fast"));
}

TEST(StyleValues, ShorthandsSpreadOverSidesAndCornersAsInCss) {
    // One style is carried through all the steps, so the later checks rest on what the earlier
    // ones set.
    ComputedStyle style;
    ASSERT_TRUE(ApplyProperty(style, "padding", "4px 8px"));
    // The sides run top, right, bottom, left. Of two values the first goes to top and bottom, the
    // second to right and left.
    EXPECT_EQ(style.padding, (Sides<Length>{Length::Px(4), Length::Px(8), Length::Px(4), Length::Px(8)}));
    ASSERT_TRUE(ApplyProperty(style, "border-radius", "1px 2px 3px"));
    // The corners run clockwise from the top left. The missing fourth value is taken from the
    // second, so 1 2 3 becomes 1 2 3 2.
    EXPECT_EQ(style.borderRadius, (Corners{1, 2, 3, 2}));
    ASSERT_TRUE(ApplyProperty(style, "border-bottom", "2px solid #ff0000"));
    EXPECT_EQ(style.borderWidth.bottom, 2);
    EXPECT_EQ(style.borderColor.bottom, Color::FromHex(0xFF0000));
    EXPECT_EQ(style.borderWidth.top, 0);
    ASSERT_TRUE(ApplyProperty(style, "flex", "1"));
    EXPECT_EQ(style.flexGrow, 1);
    // A lone number sets the growth and also turns the basis into 0%.
    EXPECT_EQ(style.flexBasis, Length::Percent(0));
    // A value that is refused leaves the style as it was.
    EXPECT_FALSE(ApplyProperty(style, "padding", "1px 2px 3px 4px 5px"));
    EXPECT_EQ(style.padding.top, Length::Px(4));
    // The width and the colour would be valid by themselves. Only the line style is refused, and
    // the bottom border must still be 2 wide and red, not partly overwritten.
    EXPECT_FALSE(ApplyProperty(style, "border", "3px dotted #00ff00"));
    EXPECT_EQ(style.borderWidth.bottom, 2);
    EXPECT_EQ(style.borderColor.bottom, Color::FromHex(0xFF0000));
    // A font size has to be above zero. No step here has set one, so 14 is the value that a fresh
    // ComputedStyle holds.
    for (const std::string_view size : {"0", "-2px"}) {
        EXPECT_FALSE(ApplyProperty(style, "font-size", size));
        EXPECT_EQ(style.fontSize, 14);
    }
    EXPECT_FALSE(ApplyProperty(style, "flex", "1 -1"));
    EXPECT_EQ(style.flexShrink, 1);
}

TEST(StyleSheets, NameTheFileAndLineOfTheirFirstFault) {
    const struct {
        const char* text;
        int line;
        const char* says;
    } kFaults[] = {
        {"Label {\n  colour: red;\n}", 2, "unknown property \"colour\""},
        {"Label {\n\n  width: wide;\n}", 3, "\"wide\" is not a value of \"width\""},
        {"\nLabel:hovered { color: red; }", 2, "unknown state \":hovered\""},
        {"Label { color: red;", 1, "not closed"},
        {"/* note\n\n*/ > Label { color: red; }", 3, "misplaced \">\""},
        {"Label { color }", 1, "has no value"},
    };
    for (const auto& fault : kFaults) {
        // Parse has to throw. The failure after it is reached only if the text was accepted, and
        // an exception of another type passes this catch and fails the test as well.
        try {
            StyleSheet::Parse(fault.text, "theme.css");
            ADD_FAILURE() << "Accepted: " << fault.text;
        } catch (const UiFileError& error) {
            EXPECT_EQ(error.Line(), fault.line) << fault.text;
            EXPECT_THAT(error.what(), HasSubstr(fmt::format("theme.css:{}: ", fault.line)));
            EXPECT_THAT(error.what(), HasSubstr(fault.says));
        }
    }
}

// The test framework makes a new fixture for each test, so sheets, documents and warnings do not
// carry over from one to the next.
struct Cascade : testing::Test, UiHarness {
    // Both files are written before the document is opened, since the markup names the sheet by
    // its path. The frame at the end lets a test read styles at once.
    Element& Build(std::string_view css, std::string_view xml) {
        Write("ui/test.css", css);
        Write("ui/test.xml", fmt::format("<Document><Style src=\"ui/test.css\"/>{}</Document>", xml));
        document = &ui.Open("ui/test.xml");
        Frame();
        return document->Root();
    }

    // Build must have run and the name must stand in the markup, because the found pointer is
    // dereferenced directly.
    Element& Named(std::string_view name) { return *document->Root().Find(name); }

    Document* document = nullptr;
};

TEST_F(Cascade, SpecificityThenOrderDecideAndInlineWins) {
    // Counted as (ids, classes, types), Label is (0,0,1), .note (0,1,0), Label.note (0,1,1) and
    // #special (1,0,0). Element "a" matches the first three and takes 000003. "special" matches
    // all four and takes 000004, and "b" matches only the first.
    Build(R"(
        Label { color: #000001; }
        .note { color: #000002; }
        Label.note { color: #000003; }
        #special { color: #000004; }
        .note { font-size: 20px; }
        .panel > Label { font-size: 30px; }
        .screen .note { letter-spacing: 2px; }
        Label:hover { color: #000009; }
    )",
          R"(<Container class="screen"><Container class="panel">
               <Label name="a" class="note"/><Label name="special" class="note"/>
             </Container><Container><Label name="b"/></Container></Container>)");
    EXPECT_EQ(Named("a").Style().color, Color::FromHex(0x000003));
    EXPECT_EQ(Named("special").Style().color, Color::FromHex(0x000004));
    EXPECT_EQ(Named("b").Style().color, Color::FromHex(0x000001));
    // The child rule is the more specific one.
    EXPECT_EQ(Named("a").Style().fontSize, 30);
    // The .screen container is two levels above "a", which a descendant selector may span. "b"
    // lies in it too but lacks the class note.
    EXPECT_EQ(Named("a").Style().letterSpacing, 2);
    EXPECT_EQ(Named("b").Style().letterSpacing, 0);

    Named("a").SetInlineStyle("color", "#00000a");
    Frame();
    EXPECT_EQ(Named("a").Style().color, Color::FromHex(0x00000A));
    // The inline value comes back as the text that was set, lower case included, not as a parsed
    // colour.
    EXPECT_EQ(Named("a").InlineStyle("color"), "#00000a");
    EXPECT_EQ(Named("a").InlineStyle("width"), std::nullopt);
    Named("a").ClearInlineStyle("color");
    Frame();
    // Clearing the inline value uncovers what the sheet decided before.
    EXPECT_EQ(Named("a").Style().color, Color::FromHex(0x000003));
    EXPECT_THROW(Named("a").SetInlineStyle("colour", "red"), std::invalid_argument);
    EXPECT_THROW(Named("a").SetInlineStyle("width", "wide"), std::invalid_argument);
}

TEST_F(Cascade, VariablesAndTextInheritDownTheTree) {
    Build(R"(
        .theme-light { --text: #111111; --gap: 6px; font-size: 18px; }
        .theme-dark { --text: #eeeeee; }
        Label { color: var(--text); margin-top: var(--gap, 2px); }
        .broken { color: var(--missing); }
        .fallback { width: var(--missing, var(--gap)); }
    )",
          R"(<Container name="box"><Label name="a"/><Label name="broken" class="broken"/>
               <Label name="fallback" class="fallback"/></Container>)");
    Element& root = document->Root();
    root.AddClass("theme-light");
    Frame();
    EXPECT_EQ(Named("a").Style().color, Color::FromHex(0x111111));
    // No rule sets a font size on the label, so 18 comes from the root by inheritance.
    EXPECT_EQ(Named("a").Style().fontSize, 18);
    // The 2px fallback is passed over because --gap is defined on the root.
    EXPECT_EQ(Named("a").Style().margin.top, Length::Px(6));
    EXPECT_EQ(Named("a").CustomProperty("--text"), "#111111");
    // --missing is undefined, so its fallback is used, which is itself a variable: var(--gap)
    // gives 6px.
    EXPECT_EQ(Named("fallback").Style().width, Length::Px(6));
    // A declaration that does not resolve is dropped, and said so.
    EXPECT_EQ(Named("broken").Style().color, Color::FromHex(0x111111));
    // The raw string opens with a line break, which makes .broken the fifth line of the sheet.
    EXPECT_THAT(warnings, testing::Contains(HasSubstr("ui/test.css:5:")));

    // The theme service's switch: one class on the root.
    root.RemoveClass("theme-light");
    root.AddClass("theme-dark");
    Frame();
    EXPECT_EQ(Named("a").Style().color, Color::FromHex(0xEEEEEE));
    // The dark theme defines neither --gap nor a font size, so the margin drops to its fallback
    // and the text to 14. Values kept from the light theme would show here.
    EXPECT_EQ(Named("a").Style().margin.top, Length::Px(2));
    EXPECT_EQ(Named("a").Style().fontSize, 14);
}

TEST_F(Cascade, StatesMatchTheirPseudoClasses) {
    Build(R"(
        Button { background-color: #000001; }
        Button:hover { background-color: #000002; }
        Button:disabled { background-color: #000003; }
        .off Button { color: #00000f; }
        Toggle:checked .toggle-thumb { translate: 16px 0; }
    )",
          R"(<Container name="box"><Button name="b"/><Toggle name="t"/></Container>)");
    auto& button = Named("b");
    EXPECT_EQ(button.Style().backgroundColor, Color::FromHex(0x000001));
    Named("box").SetEnabled(false);
    Frame();
    // Disabling the container disables the button in effect but leaves its own flag set, and
    // :disabled follows the effect.
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_TRUE(button.IsEnabledSelf());
    EXPECT_EQ(button.Style().backgroundColor, Color::FromHex(0x000003));
    Named("box").SetEnabled(true);
    Named("box").AddClass("off");
    Frame();
    EXPECT_EQ(button.Style().backgroundColor, Color::FromHex(0x000001));
    EXPECT_EQ(button.Style().color, Color::FromHex(0x00000F));
    // The markup names no thumb: the toggle makes that child itself, and the sheet reaches it by
    // its class.
    auto* thumb = Named("t").FindFirst({.className = "toggle-thumb"});
    EXPECT_EQ(thumb->Style().translateXLength, Length::Px(0));
    static_cast<Toggle&>(Named("t")).SetValue(true);
    Frame();
    EXPECT_EQ(thumb->Style().translateXLength, Length::Px(16));
}

TEST_F(Cascade, AStateChangeRestylesWhatItsSelectorsReachAndNoMore) {
    Build(R"(
        Label { height: 20px; }
        .card { color: #000001; }
        .card:hover { color: #000002; }
        .card:hover > .title { font-size: 20px; }
        .card:focus .note { letter-spacing: 3px; }
        .other:hover .note { letter-spacing: 9px; }
        Button { width: 60px; height: 30px; background-color: #000004; }
        Button:hover { background-color: #000003; }
    )",
          R"(<Container name="panel">
               <Container name="card" class="card" focusable="true">
                 <Label name="title" class="title" text="Title"/>
                 <Container><Label name="note" class="note" text="Note"/></Container>
               </Container>
               <Label text="One"/><Label text="Two"/><Label text="Three"/><Label text="Four"/>
               <Button name="b" text="Go"/>
             </Container>)");
    // The root and the panel take the hover too, but no rule tests theirs.
    std::uint64_t before = ui.Statistics().restyled;
    // The counter is a running total, so only the difference from "before" has meaning. No Frame()
    // is needed between Hover and the checks.
    ASSERT_TRUE(driver.Hover("b"));
    EXPECT_EQ(ui.Statistics().restyled - before, 1u);
    EXPECT_EQ(Named("b").Style().backgroundColor, Color::FromHex(0x000003));

    ASSERT_TRUE(driver.Hover("card"));
    EXPECT_EQ(Named("b").Style().backgroundColor, Color::FromHex(0x000004));
    EXPECT_EQ(Named("title").Style().color, Color::FromHex(0x000002)) << "Inherited from the hovered card";
    EXPECT_EQ(Named("title").Style().fontSize, 20);
    // The colour is inherited through the plain container, while the > rule stops at the card's
    // direct children.
    EXPECT_EQ(Named("note").Style().color, Color::FromHex(0x000002));
    EXPECT_EQ(Named("note").Style().fontSize, 14) << "Not a child of the card";
    EXPECT_EQ(Named("note").Style().letterSpacing, 0);

    // A state tested above the element reaches it through the elements between.
    Named("card").Focus();
    Frame();
    EXPECT_EQ(Named("note").Style().letterSpacing, 3);
    Named("card").Blur();
    Frame();
    EXPECT_EQ(Named("note").Style().letterSpacing, 0);

    before = ui.Statistics().restyled;
    ASSERT_TRUE(driver.Hover("b"));
    // The five are the card, its title, the inner container, the note and the button. Restyling
    // the four plain labels as well would exceed the limit.
    EXPECT_LE(ui.Statistics().restyled - before, 5u) << "The card, what lies in it, and the button";
    EXPECT_EQ(Named("title").Style().color, Color::FromHex(0x000001));
    EXPECT_EQ(Named("title").Style().fontSize, 14);
}

} // namespace
} // namespace soma::ui

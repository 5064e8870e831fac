/*
 * Checks the path from markup to text on screen: ParseRichText splits markup into visible text and
 * spans, and TextLayout breaks it into lines, aligns them and maps between points and places in
 * the text. Places are byte offsets into the visible UTF-8 text, not into the markup, and Next and
 * Previous move between them without splitting a letter. Much of the checking goes both ways, from
 * an index to its caret and back, or forward and back over the same stops. Damaged text, broken
 * markup and indices past the end must all give a usable layout.
 */
#include "engine/core/random.h"
#include "engine/ui/paint/rich_text.h"
#include "engine/ui/paint/text_layout.h"

namespace soma::ui {
namespace {

using Kind = RichSpan::Kind;

// Sets nothing but the font size, so layouts compared with each other differ just by what a test
// changes.
ComputedStyle Body(float size = 16) {
    ComputedStyle style;
    style.fontSize = size;
    return style;
}

TEST(RichText, ParsesTheMarkupAndShowsWhatIsNotMarkupAsText) {
    struct Case {
        std::string_view markup;
        std::string_view visible;
        std::vector<RichSpan> spans;
    };
    const Color green = Color::FromHex(0x00AA00);
    // Spans hold the first byte and the one past the last, in the visible text: in "a bold both c"
    // the bold part is 2 to 11 and the italic one inside it 7 to 11. An outer span comes before
    // the one it holds.
    const std::vector<Case> cases{
        {"a <b>bold <i>both</i></b> c", "a bold both c", {{Kind::Bold, 2, 11}, {Kind::Italic, 7, 11}}},
        {"<u>u</u><s>s</s>", "us", {{Kind::Underline, 0, 1}, {Kind::Strike, 1, 2}}},
        {"<color=#00AA00>x</color><color=#00AA0080>y</color>",
         "xy",
         {{Kind::Color, 0, 1, green}, {Kind::Color, 1, 2, green.WithAlpha(128.0f / 255)}}},
        {"one<br>two<br/>", "one\ntwo\n", {}},
        {R"x(see <link="Humerus (r)">the arm</link>.)x", "see the arm.", {{Kind::Link, 4, 11, {}, "Humerus (r)"}}},
        {R"x(<link="a &quot;b&quot; > c">x</link>)x", "x", {{Kind::Link, 0, 1, {}, "a \"b\" > c"}}},
        // Malformed: left open, closing nothing, unknown, broken attributes.
        {"<b>open to the end", "open to the end", {{Kind::Bold, 0, 15}}},
        {"a </b> b </color>", "a </b> b </color>", {}},
        {"<script>x</script> <B>y</B>", "<script>x</script> <B>y</B>", {}},
        {"<color=#12>x</color> <color=red>y", "<color=#12>x</color> <color=red>y", {}},
        {R"x(<link="no end>x</link> <link=x>y)x", R"x(<link="no end>x</link> <link=x>y)x", {}},
        {"<b></b>empty & <", "empty & <", {}},
        {"&lt;b&gt;not bold&lt;/b&gt; &amp;amp; &nbsp;", "<b>not bold</b> &amp; &nbsp;", {}},
        {"<", "<", {}},
        {"<b", "<b", {}},
    };
    for (const Case& test : cases) {
        // Entities are decoded once, so &amp;amp; shows as &amp;, while the unknown &nbsp; stays
        // as written. Tags in capitals count as text, and a pair of tags around nothing leaves no
        // span.
        const RichText rich = ParseRichText(test.markup);
        EXPECT_EQ(rich.visible, test.visible) << test.markup;
        EXPECT_EQ(rich.spans, test.spans) << test.markup;
    }
}

TEST(RichText, EscapedTextShowsAsItIs) {
    for (const std::string_view outside :
         {"<b>x</b>", "a & b", "&lt;", R"x(<link="x">y</link>)x", "</color>", "кость <br> 1 < 2 > 0", "\"quoted\""}) {
        const RichText rich = ParseRichText(EscapeRichText(outside));
        EXPECT_EQ(rich.visible, outside);
        EXPECT_TRUE(rich.spans.empty()) << outside;
    }
    // In an attribute the quote and the bracket of this name would end the link early if they were
    // not escaped.
    const RichText link = ParseRichText(fmt::format(R"x(<link="{}">go</link>)x", EscapeRichText(R"x(a"><b>)x")));
    ASSERT_EQ(link.spans.size(), 1u);
    EXPECT_EQ(link.spans[0].target, R"x(a"><b>)x");
}

// Markup cut and spliced at random: whatever comes of it lays out, and every place in it can be pointed at.
TEST(RichText, TakesAnySpliceOfMarkup) {
    // The last piece is the first half of a four-byte character, so splices also contain broken
    // UTF-8.
    constexpr std::array<std::string_view, 16> kPieces{
        "<b>", "</b>", "<i>", "</u>", "<color=#FF0000>", "</color>", "<link=\"a\">", "</link>", "<br>", "<",
        ">",   "&lt;", "&",   "\"",   "кость ",          "\xF0\x9F"};
    Random random;
    // A fixed seed, so that a failing splice comes up again in the next run.
    random.Seed(7);
    for (int sample = 0; sample < 200; ++sample) {
        std::string markup;
        for (int piece = random.Range(1, 12); piece > 0; --piece)
            markup += kPieces[static_cast<std::size_t>(random.Range(0, kPieces.size()))];
        ComputedStyle style = Body();
        style.textOverflow = TextOverflow::Ellipsis;
        // The narrow width and the limit of two lines cut many splices short, and the places in
        // the hidden rest are asked for as well.
        const TextLayout layout(markup, style, {.rich = true, .wrapWidth = 60, .maxLines = 2});
        const std::string& visible = layout.VisibleText();
        for (std::size_t index = 0; index < visible.size();) {
            const Rect caret = layout.CaretRect(index);
            EXPECT_LE(layout.IndexAt(caret.Center()), visible.size()) << markup;
            EXPECT_LE(layout.SelectionRects(0, index).size(), 8u) << markup;
            // The answer does not matter here, just that the call copes with any point.
            layout.LinkAt(caret.Center());
            const std::size_t next = layout.Next(index);
            // Stops the test if Next stands still, since the loop would then never end.
            ASSERT_GT(next, index) << markup;
            ASSERT_LT(layout.Previous(next), next) << markup;
            index = next;
        }
    }
}

TEST(TextLayout, WrapsEllipsizesAndScales) {
    const std::string sentence = "The humerus is the long bone of the upper arm, between the shoulder and the elbow.";
    // One line without a width to keep to, the measure for the height and the scale below.
    const TextLayout line(sentence, Body(), {});
    EXPECT_EQ(line.LineCount(), 1);
    EXPECT_FALSE(line.IsEllipsized());

    const TextLayout wrapped(sentence, Body(), {.wrapWidth = 200});
    EXPECT_GE(wrapped.LineCount(), 3);
    EXPECT_LE(wrapped.Size().x, 200);
    EXPECT_NEAR(wrapped.Size().y, wrapped.LineCount() * line.Size().y, 2);

    ComputedStyle ellipsis = Body();
    ellipsis.textOverflow = TextOverflow::Ellipsis;
    const TextLayout twoLines(sentence, ellipsis, {.wrapWidth = 200, .maxLines = 2});
    EXPECT_EQ(twoLines.LineCount(), 2);
    EXPECT_TRUE(twoLines.IsEllipsized());
    // Without wrapping, the width no longer breaks the sentence but cuts it off, with no maxLines
    // given.
    ellipsis.whiteSpace = WhiteSpace::NoWrap;
    const TextLayout oneLine(sentence, ellipsis, {.wrapWidth = 200});
    EXPECT_EQ(oneLine.LineCount(), 1);
    EXPECT_TRUE(oneLine.IsEllipsized());
    EXPECT_LE(oneLine.Size().x, 200);
    const TextLayout fits("Humerus", ellipsis, {.wrapWidth = 200});
    EXPECT_FALSE(fits.IsEllipsized());

    // Lines count across explicit breaks too, in plain and in rich text.
    const TextLayout breaks("one\ntwo\nthree", ellipsis, {.wrapWidth = 200});
    // NoWrap keeps to one line even across the explicit breaks.
    EXPECT_EQ(breaks.LineCount(), 1);
    // Index 7 is the end of "two", which is not shown. Its caret stays on the first line rather
    // than below it.
    EXPECT_EQ(breaks.CaretRect(std::string_view("one\ntwo").size()).y, 0);
    ellipsis.whiteSpace = WhiteSpace::Normal;
    const TextLayout richBreaks("one<br>two<br>three", ellipsis, {.rich = true, .wrapWidth = 200, .maxLines = 2});
    EXPECT_EQ(richBreaks.LineCount(), 2);
    EXPECT_TRUE(richBreaks.IsEllipsized());

    const TextLayout doubled(sentence, Body(), {.scale = 2});
    EXPECT_NEAR(doubled.Size().x, 2 * line.Size().x, 2);
    EXPECT_NEAR(doubled.Size().y, 2 * line.Size().y, 1);

    ComputedStyle spaced = Body();
    spaced.letterSpacing = 1;
    // Four letters have three gaps, so a spacing of 1 adds 3 pixels, with none after the last
    // letter.
    EXPECT_NEAR(TextLayout("Bone", spaced, {}).Size().x, TextLayout("Bone", Body(), {}).Size().x + 3, 0.1)
        << "between the letters";
    spaced.lineHeight = 30;
    const TextLayout loose(sentence, spaced, {.wrapWidth = 300});
    // The style's line height replaces the font's own, so the total is 30 for each line.
    EXPECT_NEAR(loose.Size().y, 30 * loose.LineCount(), 1);
    // Part of the added height goes above the letters, which moves the first baseline into the
    // lower half of its line.
    EXPECT_GT(loose.Baseline(), 15);
}

TEST(TextLayout, AlignsWithinTheWrapWidth) {
    for (const WhiteSpace whiteSpace : {WhiteSpace::Normal, WhiteSpace::NoWrap}) {
        ComputedStyle style = Body();
        style.whiteSpace = whiteSpace;
        style.textAlign = TextAlign::Center;
        const TextLayout centred("Bone", style, {.wrapWidth = 300});
        const float width = centred.Size().x;
        // The space left over is split evenly, so the first caret stands at half of 300 less the
        // text's width.
        EXPECT_NEAR(centred.CaretRect(0).x, (300 - width) / 2, 1);
        // The point is one pixel inside the text's left edge, which shows that hit testing follows
        // the alignment too.
        EXPECT_EQ(centred.IndexAt({150 - width / 2 + 1, 8}), 0u);
        style.textAlign = TextAlign::Right;
        // Index 4 is the end of "Bone", whose caret touches the right edge of the width.
        EXPECT_NEAR(TextLayout("Bone", style, {.wrapWidth = 300}).CaretRect(4).x, 300, 1);
    }
    // Each line of its own, whether the text is given the width or fits without it.
    ComputedStyle style = Body();
    style.textAlign = TextAlign::Center;
    struct Case {
        float width;
        std::size_t lastLine; // Where the last line begins: at 80 px the second wraps.
    };
    // "the humerus" begins at byte 5, after "Bone" and the break. At 80 pixels it wraps after "the
    // ", which leaves "humerus" from byte 9 as the last line.
    for (const Case test : {Case{300, 5}, Case{80, 9}}) {
        const TextLayout lines("Bone\nthe humerus", style, {.wrapWidth = test.width});
        const float bone = TextLayout("Bone", Body(), {}).Size().x;
        EXPECT_NEAR(lines.CaretRect(0).x, (test.width - bone) / 2, 1) << test.width;
        const std::size_t end = lines.VisibleText().size();
        const float last = lines.SelectionRects(test.lastLine, end).at(0).width;
        // A centred line starts at (width - last) / 2, so its end, one line width further, is at
        // (width + last) / 2.
        EXPECT_NEAR(lines.CaretRect(end).x, (test.width + last) / 2, 1) << test.width;
    }
}

TEST(TextLayout, FindsLinksUnderAPoint) {
    const TextLayout text(R"x(See <link="Humerus (r)">the <b>humerus</b></link> and <link="Ulna (r)">ulna</link>.)x",
                          Body(), {.rich = true});
    EXPECT_EQ(text.VisibleText(), "See the humerus and ulna.");
    // Gives a point in the middle of a range of bytes. The range must lie on one line, as the
    // first rectangle alone is used.
    const auto centre = [&](std::size_t from, std::size_t to) {
        const std::vector<Rect> rects = text.SelectionRects(from, to);
        EXPECT_EQ(rects.size(), 1u);
        return rects.at(0).Center();
    };
    // Bytes 8 to 15 are the bold "humerus", so a span nested in the link does not hide it.
    EXPECT_EQ(text.LinkAt(centre(8, 15)), "Humerus (r)");
    EXPECT_EQ(text.LinkAt(centre(20, 24)), "Ulna (r)");
    EXPECT_EQ(text.LinkAt(centre(0, 3)), std::nullopt);
    EXPECT_EQ(text.LinkAt({-5, 5}), std::nullopt);
    EXPECT_EQ(text.LinkAt({text.Size().x + 20, 5}), std::nullopt) << "beyond the end of the line";
}

TEST(TextLayout, MapsPointsCaretsAndSelectionsBothWays) {
    const std::string text = "Плечевая кость\nи локоть";
    const TextLayout layout(text, Body(), {.wrapWidth = 400});
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_EQ(layout.VisibleText(), text);
    for (std::size_t index = 0; index <= text.size(); index = layout.Next(index)) {
        const Rect caret = layout.CaretRect(index);
        EXPECT_GE(caret.width, 1);
        // Half a pixel to the right of a caret is still nearest to it, so the way back has to give
        // the same index.
        EXPECT_EQ(layout.IndexAt({caret.x + 0.5f, caret.Center().y}), index);
        // At the end Next returns the same index, so without this break the loop would not finish.
        if (index == text.size())
            break;
    }
    const std::size_t secondLine = text.find('\n') + 1;
    EXPECT_GT(layout.CaretRect(secondLine).y, layout.CaretRect(0).y);
    EXPECT_EQ(layout.CaretRect(secondLine).x, 0);

    // Cyrillic letters take two bytes each, so secondLine + 2 takes in exactly one letter of the
    // second line.
    const std::vector<Rect> selection = layout.SelectionRects(text.find("кость"), secondLine + 2);
    ASSERT_EQ(selection.size(), 3u) << "the word, the line break, and a letter of the next line";
    EXPECT_LT(selection[0].y, selection[2].y);
    EXPECT_EQ(layout.SelectionRects(5, 5).size(), 0u);
    EXPECT_EQ(layout.SelectionRects(4, 0).size(), 1u) << "either order";
}

TEST(TextLayout, StepsByGraphemeAndByWord) {
    // A combining accent, a flag of two code points, and a Cyrillic word.
    const std::string text = "e\u0301 \U0001F1F7\U0001F1FA кость, bone";
    const TextLayout layout(text, Body(), {});
    std::vector<std::size_t> stops{0};
    // Collects each place a caret can stop at, from the start to the end of the text.
    while (stops.back() < text.size())
        stops.push_back(layout.Next(stops.back()));
    // The e and its accent are 1 + 2 bytes and make one stop at 3. The flag takes two code points
    // of 4 bytes, from 4 to 12, and each Cyrillic letter moves on by 2.
    const std::vector<std::size_t> expected{0, 3, 4, 12, 13, 15, 17, 19, 21, 23, 24, 25, 26, 27, 28, 29};
    EXPECT_EQ(stops, expected);
    for (std::size_t step = stops.size() - 1; step > 0; --step)
        EXPECT_EQ(layout.Previous(stops[step]), stops[step - 1]);
    // At either end a step further stays where it is.
    EXPECT_EQ(layout.Previous(0), 0u);
    EXPECT_EQ(layout.Next(text.size()), text.size());

    const std::size_t word = text.find("кость");
    // By word the step ends right after the last letter, at 23, and leaves out the comma. Starting
    // from within the word leads to the same place.
    EXPECT_EQ(layout.Next(word, true), word + std::string_view("кость").size());
    EXPECT_EQ(layout.Next(word + 2, true), word + std::string_view("кость").size());
    EXPECT_EQ(layout.Previous(text.size(), true), text.find("bone"));
    // Going back passes over the space and the comma to the beginning of the word before.
    EXPECT_EQ(layout.Previous(text.find("bone"), true), word);
}

TEST(TextLayout, ShowsPasswordsAsBulletsButKeepsTheirIndices) {
    const std::string secret = "пароль1";
    const TextLayout password(secret, Body(), {.password = true});
    EXPECT_EQ(password.VisibleText(), secret);
    // Seven letters on either side give equal widths, although the first takes 13 bytes and the
    // second 7, so there is one bullet a letter.
    EXPECT_NEAR(password.Size().x, TextLayout("abcdefg", Body(), {.password = true}).Size().x, 0.01);
    EXPECT_EQ(password.Next(0), 2u);
    // A step by word goes to the very end, as stopping earlier would tell where a word ends.
    EXPECT_EQ(password.Next(0, true), secret.size()) << "words stay hidden";
    EXPECT_EQ(password.IndexAt({password.Size().x + 5, 5}), secret.size());
    // Index 4 is the third letter, as the ones before it take two bytes each. Points on the
    // bullets give places in the real text.
    EXPECT_EQ(password.IndexAt({password.CaretRect(4).x + 0.5f, 5}), 4u);
}

TEST(TextLayout, DrawsIconsFromTheIconFont) {
    ComputedStyle icon = Body(24);
    icon.fontFamily = "Material Icons";
    const TextLayout codePoint("\ue88a", icon, {});
    EXPECT_NEAR(codePoint.Size().x, 24, 0.5) << "one square glyph";
    // The font joins the four letters into one glyph. Drawn letter by letter, the text would not
    // measure a single square.
    EXPECT_NEAR(TextLayout("home", icon, {}).Size().x, 24, 0.5) << "the ligature";
    EXPECT_NEAR(TextLayout("\ue88a", icon, {.scale = 2}).Size().x, 48, 1);
}

TEST(TextLayout, TakesDamagedTextWithoutHarm) {
    // The zero is added as a character of its own, because a string literal would be read just up
    // to it.
    const std::string damaged = std::string("ab\xFF\xFE") + '\0' + "c<b>";
    const TextLayout plain(damaged, Body(), {});
    const TextLayout rich(damaged, Body(), {.rich = true});
    // Two invalid bytes and the zero each become one replacement character of three bytes, so
    // indices count in the repaired text, not in the one given.
    EXPECT_EQ(plain.VisibleText(), "ab\uFFFD\uFFFD\uFFFDc<b>");
    // Read as markup, the <b> is a tag left open, and it disappears from the text.
    EXPECT_EQ(rich.VisibleText(), "ab\uFFFD\uFFFD\uFFFDc");
    // An index past the end is taken as the end, here and for the caret below.
    EXPECT_EQ(plain.Next(100), plain.VisibleText().size());
    EXPECT_EQ(plain.CaretRect(1000).x, plain.CaretRect(plain.VisibleText().size()).x);
    // Empty text in no width at all still has one line, which gives a caret a place to stand.
    EXPECT_EQ(TextLayout("", Body(), {.wrapWidth = 0}).LineCount(), 1);
}

} // namespace
} // namespace soma::ui

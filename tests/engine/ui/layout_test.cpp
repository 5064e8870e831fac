/*
 * Lays out small pages and checks the resulting boxes, the measuring and wrapping of text, and the
 * events that report a changed box. Show already lays the page out, so tests read geometry
 * straight after it; a later change needs a Frame first. The window is 1280 by 800 unless a test
 * resizes it. Where numbers cannot tell whether text stays in its box, tests count dark pixels in
 * a picture. Rects held by value keep the old geometry for comparison after a new layout.
 */
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

using Layout = UiTest;

// Unknown geometry is NaN, not zero, so it has to be asked for with isnan: every == or < against
// it is false. Adding the element to a shown document changes nothing yet; the frame's layout then
// stretches it to the window's 1280.
TEST_F(Layout, GeometryIsUnknownUntilTheFirstLayout) {
    auto loose = std::make_shared<Element>();
    EXPECT_TRUE(std::isnan(loose->LayoutRect().width));
    EXPECT_TRUE(std::isnan(loose->WorldBound().x));
    Document& document = Show("");
    document.Root().Add(loose);
    EXPECT_TRUE(std::isnan(loose->LayoutRect().width)) << "Not until the frame's layout";
    Frame();
    EXPECT_EQ(loose->LayoutRect().width, 1280);
}

TEST_F(Layout, FlexRowsWrapWithGapsPercentagesAndAbsolutePlaces) {
    Show(R"(<Container name="row" class="row">
              <Container name="a" class="cell"/><Container name="b" class="cell"/><Container name="c" class="cell"/>
              <Container name="pin" class="pin"/>
            </Container>
            <Container name="half" class="half"/>)",
         R"(Root { padding: 10px; }
            .row { flex-direction: row; flex-wrap: wrap; gap: 8px 4px; width: 200px; padding: 5px; }
            .cell { width: 90px; height: 20px; }
            .pin { position: absolute; right: 0; bottom: 0; width: 10%; height: 6px; }
            .half { width: 50%; height: 10px; margin-top: auto; })");
    // 10 of root padding and 5 of row padding put the first cell at 15. The next begins at 15 + 90
    // + 4 = 109, since the second value of the gap is the one between columns. A third would need
    // 278 of the 190 inside the row, so it wraps to y = 15 + 20 + 8 = 43.
    EXPECT_EQ(Get("a").WorldBound(), (Rect{15, 15, 90, 20}));
    EXPECT_EQ(Get("b").WorldBound(), (Rect{109, 15, 90, 20}));
    EXPECT_EQ(Get("c").WorldBound(), (Rect{15, 43, 90, 20})) << "Wrapped below, a row gap down";
    // An absolute child is placed against the row's whole box, padding included: 10% of 200 is 20,
    // ending at the right edge 210. The row is 5 + 20 + 8 + 20 + 5 = 58 high and ends at 68, so a
    // height of 6 starts at 62.
    EXPECT_EQ(Get("pin").WorldBound(), (Rect{190, 62, 20, 6}));
    // The content is 1280 - 20 = 1260 wide, half of it 630. The automatic top margin takes up all
    // free height: 800 - 10 - 10 = 780.
    EXPECT_EQ(Get("half").WorldBound(), (Rect{10, 780, 630, 10})) << "Half of the root's content, at its bottom";
}

TEST_F(Layout, TextIsMeasuredAndWrapsOrEndsInAnEllipsis) {
    // align-items: flex-start keeps the labels from being stretched, so their widths are those of
    // the text.
    Show(R"(<Container class="narrow">
              <Label name="one" text="Short"/>
              <Label name="many" text="Musculus sartorius is the longest muscle of the human body"/>
              <Label name="cut" class="cut" text="Musculus sartorius is the longest muscle of the human body"/>
            </Container>)",
         ".narrow { width: 120px; align-items: flex-start; } .cut { white-space: nowrap; "
         "text-overflow: ellipsis; width: 100%; }");
    const Rect one = Get("one").LayoutRect();
    const Rect many = Get("many").LayoutRect();
    EXPECT_GT(one.width, 20);
    EXPECT_LT(one.width, 60);
    EXPECT_GT(many.height, 3 * one.height) << "Wrapped into several lines";
    EXPECT_LE(many.width, 120);
    EXPECT_EQ(Get("cut").LayoutRect().height, one.height);
    EXPECT_TRUE(Get<Label>("cut").IsEllipsized());
    EXPECT_FALSE(Get<Label>("one").IsEllipsized());

    // New text is measured again.
    Get<Label>("one").SetText("Short, and then a good deal longer than that");
    Frame();
    EXPECT_GT(Get("one").LayoutRect().height, one.height);
}

TEST_F(Layout, AlignedTextIsPaintedInsideItsOwnBox) {
    // Both labels are narrower than the 300 pixel column. Text aligned across the column instead
    // of its own box would land outside that box.
    Show(R"(<Container class="column"><Label name="centred" text="Centred"/><Label name="right" text="Right"/>
            </Container>)",
         ".column { width: 300px; align-items: center; text-align: center; background-color: #ffffff; }"
         "Label { color: #000000; } #right { text-align: right; align-self: flex-end; }");
    const Image picture = Picture();
    for (const char* name : {"centred", "right"}) {
        const Rect bound = Get(name).WorldBound();
        // Black text on white: a pixel with red below 128 belongs to a letter. Each row is scanned
        // over the full column, with one pixel of tolerance on either side of the box. The lower
        // bound on inside matters, because with no text drawn at all outside would be zero too.
        int inside = 0, outside = 0;
        for (int y = static_cast<int>(bound.y); y < static_cast<int>(bound.Max().y); ++y)
            for (int x = 0; x < 300; ++x)
                if (picture.At(x, y).r < 128)
                    ++(bound.x - 1 <= x && x <= bound.Max().x + 1 ? inside : outside);
        EXPECT_GT(inside, 20) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

TEST_F(Layout, ReportsGeometryChangesOnlyWhenTheyHappen) {
    Show(R"(<Container name="box" style="width: 100px; height: 50px"/>)");
    std::vector<GeometryChangedEvent> seen;
    // Connected after Show has laid the page out, so the first layout is not reported and a frame
    // without changes must stay silent.
    const Connection watching =
        Get("box").On<GeometryChangedEvent>([&](GeometryChangedEvent& event) { seen.push_back(event); });
    Frame();
    EXPECT_TRUE(seen.empty());
    Get("box").SetWidth(Length::Px(140));
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].oldRect.width, 100);
    EXPECT_EQ(seen[0].newRect.width, 140);
    // A transform moves the box in the window too.
    Get("box").SetTranslate({10, 0});
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    // The event's rectangles include the translation, while LayoutRect leaves it out.
    EXPECT_EQ(seen[1].newRect.x, 10);
    EXPECT_EQ(Get("box").LayoutRect().x, 0) << "Layout does not move";
}

TEST_F(Layout, FollowsTheWindowAndItsScale) {
    Show(R"(<Container name="box" style="width: 50%; height: 100px"/>)");
    // 800 by 1200 pixels at scale 2 are 400 by 600 units of layout, and half the width is 200.
    // ElementAt takes window pixels: 399 is 199.5 in layout units and inside the box, 401 is 200.5
    // and outside. The last frame is sized in pixels again.
    window.size = {800, 1200};
    window.scale = 2;
    Frame();
    EXPECT_EQ(Get("box").WorldBound(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(ui.ElementAt({399, 199}), &Get("box"));
    EXPECT_EQ(ui.ElementAt({401, 150}), nullptr);
    EXPECT_EQ(lastFrame.size, glm::ivec2(800, 1200));
}

} // namespace
} // namespace soma::ui

namespace soma::ui {
namespace {

TEST_F(Layout, AWordWiderThanItsBoxStaysOneLineThatOverflows) {
    // min-width: 0 lets the label shrink below the width of its only word, down to the 40 pixels
    // of the box. Measuring text in less room than one word needs must still give a height that is
    // a number.
    Show(R"(<Container class="box"><Label name="word" text="Toplardamarlar"/></Container>)",
         ".box { width: 40px; flex-direction: row; } Label { flex-shrink: 1; min-width: 0; }");
    Frame();
    const Label& word = Get<Label>("word");
    EXPECT_LE(word.LayoutRect().width, 40);
    EXPECT_FALSE(std::isnan(word.LayoutRect().height));
}

} // namespace
} // namespace soma::ui

namespace soma::ui {
namespace {

TEST_F(Layout, TextInARowKeepsItsLongestWordAndWrapsBeforeItIsCut) {
    // The buttons have no vertical padding, so two lines are exactly twice as high as one. That
    // lets the unsqueezed button in the wrapping row serve as the measure for the squeezed ones.
    Show(
        R"(<Container class="row">
              <Button name="first" text="Начать заново"/><Button name="second" text="Вернуть вид"/>
              <Label name="cut" class="cut" text="A long caption that may well be cut"/>
            </Container>
            <Container class="row wraps"><Button name="left" text="Начать заново"/>
              <Button name="right" text="Вернуть вид"/></Container>)",
        ".row { flex-direction: row; width: 120px; align-items: flex-start; } .wraps { flex-wrap: wrap; width: 150px; }"
        "Button { padding: 0 10px; font-size: 16px; } .cut { white-space: nowrap; text-overflow: ellipsis; }");
    const Rect first = Get("first").LayoutRect();
    const Rect second = Get("second").LayoutRect();
    const Rect left = Get("left").WorldBound();
    const Rect right = Get("right").WorldBound();
    // Where the row may wrap, the second button moves below, each on one line at its own width.
    EXPECT_NEAR(left.height, right.height, 0.5f);
    EXPECT_GE(right.y, left.Max().y);
    EXPECT_FALSE(Get<Label>("left").IsEllipsized());
    // Squeezed in a row that may not, each button keeps its longest word and takes two lines.
    for (const Rect& button : {first, second}) {
        // 20 is the padding of 10 on both sides, 45 a low estimate for six letters at 16 pixels.
        EXPECT_GE(button.width, 20 + 45) << "a word of six letters and the padding";
        EXPECT_NEAR(button.height, 2 * left.height, 1);
    }
    EXPECT_FALSE(Get<Label>("first").IsEllipsized());
    EXPECT_GT(first.width + second.width, 120) << "the row overflows rather than cut a word";
    EXPECT_LE(Get("cut").LayoutRect().width, 1) << "a line that ends in an ellipsis gives way";

    // A longer text is measured again, and the least width with it.
    Get<Label>("second").SetText("Вернуть сохранённый вид");
    Frame();
    EXPECT_GT(Get("second").LayoutRect().width, second.width);
}

TEST_F(Layout, RichTextIsMeasuredAsItIsDrawnAndEndsInAnEllipsisWhereItIsCut) {
    // The entities become <b> tags once the markup is parsed. The bold run ends in the middle of a
    // word, so the width is right only if both weights are measured as one line.
    Show(R"(<Container class="box">
              <Label name="mixed" class="line" rich="true" text="&lt;b&gt;Muscul&lt;/b&gt;us biceps brachii"/>
              <Label name="long" class="line" rich="true"
                     text="&lt;b&gt;Muscul&lt;/b&gt;us flexor digitorum superficialis of the right hand"/>
            </Container>)",
         ".box { width: 220px; align-items: flex-start; background-color: #ffffff; }"
         ".line { white-space: nowrap; text-overflow: ellipsis; max-width: 100%; font-size: 16px; color: #000000; }");
    Label& mixed = Get<Label>("mixed");
    // Laid out without a width limit, this gives the natural width of the line that the label's
    // box should match.
    const TextLayout whole(mixed.Text(), mixed.Style(), {.rich = true});
    EXPECT_NEAR(mixed.LayoutRect().width, whole.Size().x, 1) << "the box is as wide as the bold and plain runs drawn";
    const TextLayout plain("Musculus biceps brachii", mixed.Style(), {});
    EXPECT_GT(whole.Size().x, plain.Size().x) << "the bold run is wider than the same text in the plain weight";
    EXPECT_FALSE(mixed.IsEllipsized());
    EXPECT_TRUE(Get<Label>("long").IsEllipsized());
    EXPECT_LE(Get("long").LayoutRect().width, 220);

    // Nothing is drawn outside either box.
    const Image picture = Picture();
    for (const char* name : {"mixed", "long"}) {
        const Rect bound = Get(name).WorldBound();
        int inside = 0, outside = 0;
        for (int y = static_cast<int>(bound.y); y < static_cast<int>(bound.Max().y); ++y)
            for (int x = 0; x < 400; ++x)
                if (picture.At(x, y).r < 128)
                    ++(x <= bound.Max().x + 1 ? inside : outside);
        EXPECT_GT(inside, 50) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

} // namespace
} // namespace soma::ui

/*
 * Paints on a small canvas and reads single pixels back to check boxes, borders, shadows,
 * gradients, layers, clips, images and text, after a check of the affine maps that place them.
 * Drawing happens between BeginRepaint, which clears the given areas and confines painting to
 * them, and EndRepaint, after which the pixels are read. Save and PushOpacity open scopes in
 * between, which Restore, PopOpacity or at the latest EndRepaint close. Colours come back
 * premultiplied by alpha, so expected channels shrink along with the opacity.
 */
#include "engine/io/files.h"
#include "engine/ui/paint/canvas.h"
#include "engine/ui/paint/text_layout.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

namespace soma::ui {
namespace {

// The canvases below all have this size, and kWhole covers it, so a repaint of kWhole starts from
// nothing.
constexpr glm::ivec2 kSize{120, 80};
constexpr PixelRect kWhole{0, 0, kSize.x, kSize.y};

struct Argb {
    int a, r, g, b;
};

// Rows follow each other without padding, and nothing checks the range, so x and y must lie on the
// canvas. A pixel of 0xFF006BFF comes apart as a 255, r 0, g 107 and b 255.
Argb At(const Canvas& canvas, int x, int y) {
    const std::uint32_t pixel = canvas.Pixels()[y * canvas.Size().x + x];
    return {static_cast<int>(pixel >> 24), static_cast<int>(pixel >> 16 & 255), static_cast<int>(pixel >> 8 & 255),
            static_cast<int>(pixel & 255)};
}

int Alpha(const Canvas& canvas, int x, int y) {
    return At(canvas, x, y).a;
}

// Paints one box on a cleared canvas.
void Paint(Canvas& canvas, Rect box, const ComputedStyle& style, float scale = 1) {
    canvas.BeginRepaint(std::span(&kWhole, 1));
    canvas.PaintBox(box, style, scale);
    canvas.EndRepaint();
}

TEST(Affine, ComposesInTheOrderOfApplicationAndInverts) {
    // Scale by 2, turn a quarter clockwise about (10, 10), then move right by 5.
    const Affine map = Affine::About({10, 10}, {5, 0}, 90, {2, 2});
    // The offset (1, 0) doubles to (2, 0), turns to (0, 2) as y points down, and lands on (10, 12)
    // before the move to (15, 12).
    const Vec2 moved = map.Apply({11, 10}); // One to the right of the centre: two below it after turning.
    EXPECT_NEAR(moved.x, 15, 1e-4);
    EXPECT_NEAR(moved.y, 12, 1e-4);

    const Affine shift = Affine::Translation(3, 4), doubling{2, 0, 0, 2, 0, 0};
    // The map before Then is applied first: (1, 1) shifts to (4, 5) and doubles to (8, 10). The
    // other way round it doubles to (2, 2) and shifts to (5, 6).
    EXPECT_EQ(shift.Then(doubling).Apply({1, 1}), Vec2(8, 10));
    EXPECT_EQ(doubling.Then(shift).Apply({1, 1}), Vec2(5, 6));

    const Vec2 back = map.Inverse()->Apply(moved);
    EXPECT_NEAR(back.x, 11, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // With no scale on either axis the map sends the whole plane to (1, 1), so there is no way
    // back and the result is empty.
    EXPECT_FALSE((Affine{0, 0, 0, 0, 1, 1}.Inverse()));
}

TEST(Canvas, FillsRoundedBoxesWithPremultipliedColourAndPerSideBorders) {
    Canvas canvas(kSize);
    ComputedStyle style;
    style.backgroundColor = Color::FromHex(0x006BFF, 0.5f);
    // Radii run clockwise from the top left, so this rounds that corner alone.
    style.borderRadius = {20, 0, 0, 0};
    Paint(canvas, {10, 10, 100, 60}, style);
    EXPECT_EQ(Alpha(canvas, 11, 11), 0) << "outside the rounded corner";
    EXPECT_EQ(Alpha(canvas, 108, 11), 128) << "square corner";
    const Argb inside = At(canvas, 60, 40);
    EXPECT_EQ(inside.a, 128);
    // Full blue at half opacity is stored as 128, not 255.
    EXPECT_EQ(inside.b, 128) << "premultiplied";
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(Alpha(canvas, 5, 40), 0);

    // Radii larger than the box shrink together, so a pill stays a pill.
    style = {};
    style.backgroundColor = kWhite;
    // Two radii of 500 share a height of 20, so a common factor of 0.02 brings each down to 10,
    // half the height.
    style.borderRadius = {500, 500, 500, 500};
    Paint(canvas, {10, 30, 100, 20}, style);
    EXPECT_EQ(Alpha(canvas, 60, 30), 255);
    EXPECT_GT(Alpha(canvas, 10, 39), 200) << "the round end reaches the box's edge at its middle";
    EXPECT_EQ(Alpha(canvas, 11, 31), 0);

    // A bottom border alone, and sides of different colours, each keep to their side.
    style = {};
    style.borderWidth = {4, 4, 4, 4};
    // Sides run top, right, bottom, left. With 4 pixels each, the top border takes rows 10 to 13
    // and the bottom one rows 66 to 69.
    style.borderColor = {Color::FromHex(0xFF0000), Color::FromHex(0x00FF00), Color::FromHex(0x0000FF),
                         Color::FromHex(0xFFFF00)};
    Paint(canvas, {10, 10, 100, 60}, style);
    EXPECT_EQ(At(canvas, 60, 11).r, 255);
    EXPECT_EQ(At(canvas, 108, 40).g, 255);
    EXPECT_EQ(At(canvas, 60, 68).b, 255);
    const Argb left = At(canvas, 11, 40);
    // Yellow is full red and full green, hence 255 + 255.
    EXPECT_EQ(left.r + left.g, 510);
    EXPECT_EQ(Alpha(canvas, 60, 40), 0) << "the inside stays empty";

    // The colours stay set for all four sides, but a side of zero width must paint nothing. The
    // bottom one now fills row 69 alone.
    style.borderWidth = {0, 0, 1, 0};
    Paint(canvas, {10, 10, 100, 60}, style);
    EXPECT_EQ(At(canvas, 60, 69).b, 255);
    EXPECT_EQ(Alpha(canvas, 60, 68), 0);
    EXPECT_EQ(Alpha(canvas, 60, 10), 0);
}

TEST(Canvas, ScalesWhatTheStyleMeasures) {
    Canvas canvas(kSize);
    ComputedStyle style;
    style.borderWidth = {2, 2, 2, 2};
    style.borderColor = {kBlack, kBlack, kBlack, kBlack};
    Paint(canvas, {10, 10, 100, 60}, style, 2);
    // A border of 2 at scale 2 takes the 4 rows from 10 to 13. The box is not scaled: its top
    // stays at 10.
    EXPECT_EQ(Alpha(canvas, 60, 13), 255);
    EXPECT_EQ(Alpha(canvas, 60, 14), 0);
}

TEST(Canvas, BlursShadowsOutsideTheBoxAndInsetOnesInside) {
    Canvas canvas(kSize);
    ComputedStyle style;
    style.boxShadow = {{.offsetY = 4, .blur = 12, .color = kBlack.WithAlpha(1)}};
    const Rect box{30, 20, 60, 40};
    Paint(canvas, box, style);
    EXPECT_EQ(Alpha(canvas, 60, 40), 0) << "a box without background does not show its shadow through";
    // It fades with distance below the box, and reaches further below than above, by its offset.
    std::vector<int> below;
    // The box ends at row 60 and the shadow's unblurred edge, 4 lower, at 64, so these rows cross
    // the fade from its dark side to its faint one.
    for (int y = 60; y < 78; y += 3)
        below.push_back(Alpha(canvas, 60, y));
    EXPECT_TRUE(std::ranges::is_sorted(below, std::greater<>())) << testing::PrintToString(below);
    EXPECT_GT(below.front(), 100);
    EXPECT_LT(below.back(), 20);
    // Both rows are the third one out from the box, 62 below and 17 above, so the offset alone
    // makes the difference.
    EXPECT_GT(Alpha(canvas, 60, 62), Alpha(canvas, 60, 17));
    EXPECT_EQ(Alpha(canvas, 60, 2), 0);
    // It lies on whole pixels, to be copied rather than filtered: a box a third of a pixel lower casts the same shadow.
    const auto column = [&] {
        std::vector<int> alphas;
        // Starts at 62, clear of row 60, which the lower edge of the box at 60.3 cuts through and
        // which may therefore differ.
        for (int y = 62; y < 78; ++y)
            alphas.push_back(Alpha(canvas, 60, y));
        return alphas;
    };
    const std::vector<int> whole = column();
    Paint(canvas, {box.x, box.y + 0.3f, box.width, box.height}, style);
    EXPECT_EQ(column(), whole);

    // Without blur, the spread grows a hard shadow; the first shadow of a list is on top.
    style.boxShadow = {{.spread = 3, .color = Color::FromHex(0xFF0000)},
                       {.spread = 6, .color = Color::FromHex(0x0000FF)}};
    // Above the box at row 20, the red spread covers rows 17 to 19 and the blue one shows beyond
    // it in rows 14 to 16.
    Paint(canvas, box, style);
    EXPECT_EQ(At(canvas, 60, 18).r, 255);
    EXPECT_EQ(At(canvas, 60, 15).b, 255);
    EXPECT_EQ(Alpha(canvas, 60, 13), 0);

    // An inset shadow darkens the inside along its edges, over the background.
    style.boxShadow = {{.blur = 6, .spread = 2, .color = kBlack, .inset = true}};
    style.backgroundColor = kWhite;
    Paint(canvas, box, style);
    // Row 20 is the first inside the box. The shade lightens through rows 23 and 26 and is gone by
    // the middle.
    EXPECT_LT(At(canvas, 60, 20).r, 100);
    EXPECT_LT(At(canvas, 60, 20).r, At(canvas, 60, 23).r);
    EXPECT_LT(At(canvas, 60, 23).r, At(canvas, 60, 26).r);
    EXPECT_EQ(At(canvas, 60, 40).r, 255);
    EXPECT_EQ(Alpha(canvas, 60, 18), 0);
}

TEST(Canvas, PaintsGradientsAlongTheirAngle) {
    Canvas canvas(kSize);
    ComputedStyle style;
    // At 90 degrees the gradient runs from left to right, so red lies at x = 0 and blue at the far
    // edge.
    style.backgroundGradient = std::make_shared<Gradient>(
        Gradient{.angle = 90, .stops = {{Color::FromHex(0xFF0000), 0}, {Color::FromHex(0x0000FF), 1}}});
    Paint(canvas, {0, 0, 120, 80}, style);
    EXPECT_GT(At(canvas, 1, 40).r, 245);
    EXPECT_GT(At(canvas, 118, 40).b, 245);
    // The pixel's centre is 60.5 / 120 = 0.504 of the way, which leaves about 126 of red.
    EXPECT_NEAR(At(canvas, 60, 40).r, 128, 3);

    // Without an angle the first stop is at the top and the last at the bottom.
    style.backgroundGradient =
        std::make_shared<Gradient>(Gradient{.stops = {{Color::FromHex(0xFFFFFF), 0}, {Color::FromHex(0x000000), 1}}});
    Paint(canvas, {0, 0, 120, 80}, style);
    EXPECT_GT(At(canvas, 60, 1).g, 245);
    EXPECT_LT(At(canvas, 60, 78).g, 10);
}

TEST(Canvas, RepaintsOnlyTheAreasAndClosesWhatWasLeftOpen) {
    Canvas canvas(kSize);
    canvas.BeginRepaint(std::span(&kWhole, 1));
    canvas.FillRect({0, 0, 120, 80}, kWhite);
    canvas.EndRepaint();

    const std::array areas{PixelRect{0, 0, 10, 10}, PixelRect{100, 60, 20, 20}};
    canvas.BeginRepaint(areas);
    // Neither this Save nor the layer after it is closed by hand. EndRepaint has to do it and
    // still lay the layer down at half strength.
    canvas.Save();
    canvas.PushOpacity(0.5f);
    canvas.FillRect({0, 0, 120, 80}, Color::FromHex(0xFF0000));
    canvas.EndRepaint();
    EXPECT_EQ(At(canvas, 5, 5).r, 128);
    EXPECT_EQ(At(canvas, 5, 5).g, 0) << "the area was cleared first";
    EXPECT_EQ(At(canvas, 110, 70).a, 128);
    // The fill spans the canvas, yet this pixel between the two areas keeps the white of the first
    // repaint.
    EXPECT_EQ(At(canvas, 50, 40).g, 255) << "outside the areas nothing changed";

    // Opened in another order, and closed out of turn.
    canvas.BeginRepaint(areas);
    canvas.PushOpacity(0.5f);
    canvas.Save();
    canvas.ClipRect({0, 0, 5, 5});
    canvas.PopOpacity(); // Ends the clip too.
    canvas.PushOpacity(0.5f);
    canvas.Save();
    canvas.EndRepaint();

    // Nothing is left clipped or translucent for the next repaint, and no areas paint nothing.
    canvas.BeginRepaint({});
    // An empty list of areas must not be taken for the whole canvas: the white at (50, 40) has to
    // survive this black fill.
    canvas.FillRect({0, 0, 120, 80}, kBlack);
    canvas.EndRepaint();
    EXPECT_EQ(At(canvas, 50, 40).g, 255);
    canvas.BeginRepaint(std::span(&kWhole, 1));
    canvas.FillRect({0, 0, 120, 80}, kBlack);
    canvas.EndRepaint();
    // A clip left over from before would give 0 here, and a leftover opacity 128.
    EXPECT_EQ(At(canvas, 50, 40).a, 255);
}

TEST(Canvas, LaysDownAGroupAtItsOpacityAndClipsToRoundedShapes) {
    Canvas canvas(kSize);
    canvas.BeginRepaint(std::span(&kWhole, 1));
    canvas.Save();
    // The shift puts the two fills at 0 to 60 and 30 to 90 across, and the layer's bounds cut the
    // second at 80. So x = 10 has one fill, x = 45 both, and x = 85 neither.
    canvas.Transform(Affine::Translation(-10, 0));
    canvas.PushOpacity(0.5f, Rect{0, 0, 80, 70}); // In the picture's pixels, whatever the transform.
    canvas.FillRect({10, 0, 60, 80}, kBlack);
    canvas.FillRect({40, 0, 60, 80}, kBlack); // Overlaps the first inside the layer.
    canvas.PopOpacity();
    canvas.Restore();
    canvas.Save();
    // The clip is set before the transform and so stays at x = 90, while the fill drawn at 0 is
    // carried there by the translation.
    canvas.ClipRoundedRect({90, 0, 30, 30}, {15, 15, 15, 15});
    canvas.Transform(Affine::Translation(90, 0));
    canvas.FillRect({0, 0, 30, 30}, kWhite);
    canvas.Restore();
    canvas.Save();
    // Scaling by 0 down the picture leaves a map without an inverse, which painting has to accept.
    canvas.Transform(Affine::About({60, 60}, {}, 0, {0, 1})); // Flattened to a line: nothing shows.
    canvas.FillRect({0, 40, 120, 40}, kWhite);
    canvas.Restore();
    canvas.EndRepaint();
    EXPECT_EQ(Alpha(canvas, 10, 40), 128);
    // Fading each fill on its own would add up to about 191 here.
    EXPECT_EQ(Alpha(canvas, 45, 40), 128) << "the overlap is no darker";
    EXPECT_EQ(Alpha(canvas, 85, 40), 0) << "beyond the layer's bounds";
    EXPECT_EQ(Alpha(canvas, 45, 75), 0);
    EXPECT_EQ(Alpha(canvas, 105, 15), 255);
    EXPECT_EQ(Alpha(canvas, 91, 1), 0) << "clipped by the corner";
    EXPECT_EQ(Alpha(canvas, 105, 50), 0) << "the clip ended with Restore, and so did the translation";
    EXPECT_EQ(Alpha(canvas, 100, 60), 0);
}

// Layers within layers multiply their opacities, one wholly outside the clip lays down nothing, and each starts clear
// in memory that the one before it left.
TEST(Canvas, NestsLayersAndStartsEachClear) {
    Canvas canvas(kSize);
    const auto paint = [&](bool filled) {
        canvas.BeginRepaint(std::span(&kWhole, 1));
        canvas.Save();
        canvas.ClipRect({0, 0, 60, 80});
        canvas.PushOpacity(0.5f);
        canvas.FillRect({0, 0, 30, 80}, kBlack);
        canvas.PushOpacity(0.5f);
        if (filled)
            canvas.FillRect({30, 0, 30, 80}, kBlack);
        canvas.PopOpacity();
        canvas.PopOpacity();
        // The clip ends at x = 60 and these bounds begin at 70, so the layer has no pixels. The
        // fill inside it must not reach the canvas instead.
        canvas.PushOpacity(0.5f, Rect{70, 0, 50, 80});
        canvas.FillRect({0, 0, 120, 80}, kBlack);
        canvas.PopOpacity();
        canvas.Restore();
        canvas.EndRepaint();
    };
    paint(true);
    EXPECT_EQ(Alpha(canvas, 10, 40), 128);
    // Half of a half is a quarter, 63.75 of 255; the tolerance allows for rounding at each layer.
    EXPECT_NEAR(Alpha(canvas, 40, 40), 64, 1);
    EXPECT_EQ(Alpha(canvas, 65, 40), 0) << "beyond the clip";
    EXPECT_EQ(Alpha(canvas, 90, 40), 0) << "the layer outside the clip";
    // The same layers again with the inner one left empty: any black at x = 40 would come from the
    // first run's memory.
    paint(false);
    EXPECT_EQ(Alpha(canvas, 10, 40), 128);
    EXPECT_EQ(Alpha(canvas, 40, 40), 0);
}

// What was painted on nothing, faded where it lies, looks as a layer of it would: an overlap no darker, and what comes
// after at full strength.
TEST(Canvas, FadesWhatWasPaintedOnNothingAsALayerWould) {
    Canvas canvas(kSize);
    canvas.BeginRepaint(std::span(&kWhole, 1));
    // A fully transparent fill counts as painting nothing.
    canvas.FillRect({0, 0, 20, 80}, kTransparent);
    EXPECT_FALSE(canvas.PaintedAnything());
    canvas.FillRect({10, 0, 60, 80}, kBlack);
    canvas.FillRect({40, 0, 60, 80}, kBlack);
    EXPECT_TRUE(canvas.PaintedAnything());
    // Works on the pixels already there, so it halves the two fills above once, together, and
    // leaves the next fill opaque.
    canvas.FadePainted(0.5f);
    canvas.FillRect({100, 0, 20, 80}, kBlack);
    canvas.EndRepaint();
    EXPECT_EQ(Alpha(canvas, 15, 40), 128);
    EXPECT_EQ(Alpha(canvas, 45, 40), 128);
    EXPECT_EQ(Alpha(canvas, 110, 40), 255);
    EXPECT_EQ(Alpha(canvas, 5, 40), 0);
}

TEST(Canvas, FitsAndTintsImagesAndKeepsThemByPath) {
    TemporaryFolder folder;
    Image image(2, 1, {255, 255, 255, 255});
    image.At(1, 0) = {0, 0, 0, 255};
    files::Replace(folder / "ui/split.png", EncodePng(image));
    files::Replace(folder / "ui/broken.png", "not a picture");
    const Resources resources({folder.Path()});
    TestLoop loop;
    Canvas canvas(kSize, &resources);

    const Image* cached = canvas.CachedImage("ui/split.png");
    ASSERT_NE(cached, nullptr);
    // The same pointer comes back, so the second request did not build another image.
    EXPECT_EQ(canvas.CachedImage("ui/split.png"), cached);
    EXPECT_EQ(canvas.CachedImage("ui/broken.png"), nullptr);
    EXPECT_EQ(canvas.CachedImage("ui/broken.png"), nullptr);
    EXPECT_EQ(canvas.CachedImage("ui/missing.png"), nullptr);
    // One warning is for the broken file and one for the missing file. The repeated request for
    // the broken one adds none.
    EXPECT_EQ(loop.warnings.size(), 2u) << "each failure is told once";

    // A third white and two thirds black, in a box of 60 × 60 at (20, 10).
    Image thirds(30, 10, {0, 0, 0, 255});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            thirds.At(x, y) = {255, 255, 255, 255};
    struct Case {
        ImageFit fit;
        int middle; // Green at (30, 40).
        int top;    // Alpha at (30, 15).
    };
    // Fill stretches white over x 20 to 40 at full height. Contain doubles the picture to 60 × 20,
    // in rows 30 to 50, so row 15 is empty. Cover enlarges it to 180 × 60 and shows the middle 60
    // columns, which are black.
    for (const Case& test :
         {Case{ImageFit::Fill, 255, 255}, Case{ImageFit::Contain, 255, 0}, Case{ImageFit::Cover, 0, 255}}) {
        canvas.BeginRepaint(std::span(&kWhole, 1));
        canvas.DrawImage(thirds, {20, 10, 60, 60}, test.fit, kWhite);
        canvas.EndRepaint();
        EXPECT_EQ(At(canvas, 30, 40).g, test.middle) << static_cast<int>(test.fit);
        EXPECT_EQ(Alpha(canvas, 30, 15), test.top) << static_cast<int>(test.fit);
        // With Cover the enlarged picture would reach x = 140 if the box, which ends at 80, did
        // not cut it.
        EXPECT_EQ(Alpha(canvas, 85, 40), 0) << "clipped to the box";
    }

    // A tinted background, through the style.
    ComputedStyle style;
    style.backgroundImage = "ui/split.png";
    style.backgroundFit = ImageFit::Fill;
    style.imageTint = Color::FromHex(0x006BFF);
    Paint(canvas, {0, 0, 120, 80}, style);
    // This pixel is in the white half, which takes on the tint exactly.
    const Argb tinted = At(canvas, 10, 40);
    EXPECT_EQ(tinted.r, 0);
    EXPECT_EQ(tinted.g, 0x6B);
    EXPECT_EQ(tinted.b, 255);
}

TEST(Canvas, DrawsTextInItsColourWhereItIsPlaced) {
    Canvas canvas(kSize);
    ComputedStyle style;
    style.color = Color::FromHex(0xFF0000);
    style.fontSize = 20;
    const TextLayout text("Hg", style, {});
    canvas.BeginRepaint(std::span(&kWhole, 1));
    canvas.DrawText(text, {60, 30});
    canvas.EndRepaint();
    int inked = 0, outside = 0;
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x) {
            const Argb pixel = At(canvas, x, y);
            // The given point is the text's top left corner. One more pixel is allowed at the
            // right and bottom for the soft edges of glyphs.
            const bool within = x >= 60 && x < 60 + text.Size().x + 1 && y >= 30 && y < 30 + text.Size().y + 1;
            if (pixel.a > 0) {
                (within ? inked : outside) += 1;
                EXPECT_EQ(pixel.g, 0);
                EXPECT_EQ(pixel.r, pixel.a) << "red, premultiplied";
            }
        }
    // Guards against passing with nothing drawn, as the checks in the loop look at inked pixels
    // alone.
    EXPECT_GT(inked, 40);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace soma::ui

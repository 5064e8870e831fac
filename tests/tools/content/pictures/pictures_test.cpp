#include "engine/render/scene_painter.h"
#include "tests/support/ball.h"
#include "tools/content/pictures/pictures.h"

#include <gtest/gtest.h>

namespace soma::content {
namespace {

constexpr Color kBone = Color::FromHex(0xE8DCC0);
constexpr Color kArtery = Color::FromHex(0xC0282D);

// A large ball on the body's midline and a small red one at its right side, a little in front.
class Pictures : public testing::Test {
protected:
    const PicturePart parts[2] = {{Ball({0, 1, 0}, 0.2f), kBone}, {Ball({-0.3f, 1, -0.1f}, 0.05f), kArtery}};

    // Where the red ball shows across the picture, in shares of its width; none when it is hidden.
    static std::optional<float> RedAt(const Image& picture) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (const Pixel p = picture.At(x, y); p.r > 100 && p.g < 80 && p.b < 80)
                    sum += x, ++count;
        return count > 20 ? std::optional(static_cast<float>(sum / count / picture.width)) : std::nullopt;
    }

    static bool IsBackground(Pixel pixel) { return pixel.r == 0xF4 && pixel.g == 0xF6 && pixel.b == 0xF8; }

    PictureStudio studio{{200, 160}};
};

TEST_F(Pictures, EachViewpointSeesTheBodyFromItsOwnSide) {
    struct Case {
        Viewpoint viewpoint;
        std::optional<float> red; // Share of the width, give or take a tenth; none when the bone ball hides it.
    };
    // The frame is that of both balls, from -0.35 to 0.2 across: from the front the right side is on the left, and
    // from the right side the front is on the right.
    const Case cases[] = {
        {Viewpoint::Front, 0.2f}, {Viewpoint::Back, 0.8f}, {Viewpoint::Left, std::nullopt}, {Viewpoint::Right, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.viewpoint));
        const Image picture = studio.Render(parts, {.viewpoint = c.viewpoint});
        ASSERT_EQ(picture.width, 200);
        EXPECT_TRUE(IsBackground(picture.At(0, 0)));
        const Pixel middle = picture.At(c.viewpoint == Viewpoint::Front ? 130 : 70, 80);
        EXPECT_GT(middle.r, 60) << "the bone ball is lit";
        EXPECT_FALSE(IsBackground(middle));
        const auto red = RedAt(picture);
        ASSERT_EQ(red.has_value(), c.red.has_value());
        if (red)
            EXPECT_NEAR(*red, *c.red, 0.1f);
    }
}

TEST_F(Pictures, ACaptionStandsAtTheBottomLeftBeforeTheBody) {
    const auto inked = [](const Image& picture, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += picture.At(x, y).r < 160;
        return count;
    };
    const PicturePart wall[] = {{Ball({0, 1, 0}, 2), kBone}};
    const Bounds box{{-0.3f, 0.7f, -0.3f}, {0.3f, 1.3f, 0.3f}};
    const Image plain = studio.Render(wall, {.bounds = box});
    const Image credited = studio.Render(wall, {.bounds = box, .caption = "BodyParts3D, CC BY 4.0"});
    EXPECT_EQ(inked(plain, 0, 130, 200, 160), 0);
    EXPECT_GT(inked(credited, 0, 140, 100, 160), 30);
    EXPECT_EQ(inked(credited, 0, 0, 200, 120), 0);
}

TEST_F(Pictures, APictureOfMoreThanAFrameCanSendShowsEveryPart) {
    // Twelve balls in a row, each of one level larger than a frame's share of the graphics card's uploads.
    std::vector<PicturePart> row;
    for (int k = 0; k < 12; ++k) {
        const std::shared_ptr<const Mesh> ball = Ball({-0.55f + 0.1f * k, 1, 0}, 0.04f, 150);
        std::vector<MeshLevel> finest{ball->Levels().front()};
        ASSERT_GT(finest.front().indices.size(), ScenePainter::kUploadBudget);
        row.push_back({std::make_shared<Mesh>(ball->Vertices(), std::move(finest)), kArtery});
    }
    const Image picture = studio.Render(row, {});
    for (int k = 0; k < 12; ++k)
        EXPECT_FALSE(IsBackground(picture.At(static_cast<int>(picture.width * (0.5f + k) / 12), 80))) << k;
}

TEST_F(Pictures, PicturesStandSideBySideAndTheStudioForgetsWhatItDrew) {
    const Image first = studio.Render(parts, {});
    const Image empty = studio.Render({}, {.bounds = Bounds{Vec3(-1), Vec3(1)}});
    for (const Pixel& pixel : empty.pixels)
        ASSERT_TRUE(IsBackground(pixel));
    const Image row = SideBySide(std::vector{first, empty}, 4, {0, 0, 0, 255});
    EXPECT_EQ(row.width, 4 + 200 + 4 + 200 + 4);
    EXPECT_EQ(row.height, 160 + 8);
    EXPECT_EQ(row.At(4 + 100, 4 + 80), first.At(100, 80));
    EXPECT_EQ(row.At(2, 50), (Pixel{0, 0, 0, 255}));
}

} // namespace
} // namespace soma::content

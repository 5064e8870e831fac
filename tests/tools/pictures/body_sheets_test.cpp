#include "engine/packages/catalogue.h"
#include "tests/support/ball.h"
#include "tests/support/folders.h"
#include "tools/pictures/body_sheets.h"
#include "tools/pictures/built_body.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace soma::pictures {
namespace {

constexpr Color kBone = Color::FromHex(0xE9DFC7);
constexpr Color kArtery = Color::FromHex(0xC62A2F);
constexpr int kView = 120, kGap = 8;
const Bounds kFrame{{-0.4f, 0.7f, -0.4f}, {0.4f, 1.3f, 0.4f}};

bool IsRed(Pixel p) {
    return p.r > 100 && p.g < 80 && p.b < 80;
}
// Warm and yellowish, unlike the background, the grey of a caption and the pale rim of a red part.
bool IsIvory(Pixel p) {
    return p.r > 90 && p.r > p.b + 12 && p.g > p.b + 8 && p.g * 20 > p.r * 17 && p.b * 10 > p.r * 7;
}

// Where pixels of a kind show across one view of a sheet, in shares of the view's width; none when there are few.
std::optional<float> MeanAcross(const Image& sheet, int view, bool (*kind)(Pixel)) {
    const int left = kGap + view * (kView + kGap);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = left; x < left + kView; ++x)
            if (kind(sheet.At(x, y)))
                sum += x - left, ++count;
    return count > 15 ? std::optional(static_cast<float>(sum / count / kView)) : std::nullopt;
}

// A content folder as the content tool writes it: a tall bone on the midline in the skeleton's package, and an
// artery at the body's right side and in front of it in the arteries' package.
class BodySheets : public testing::Test {
protected:
    BodySheets() {
        PackageWriter writer(folder / "packages");
        const PackageWriter::Part bones[] = {{{"Os (r)", Ball({0, 1, 0}, 0.25f), kBone}, {"bone_trunk"}}};
        const PackageWriter::Part arteries[] = {
            {{"Arteria (r)", Ball({-0.3f, 1, -0.2f}, 0.07f), kArtery}, {"artery_trunk"}},
            {{"Os (r)", Ball({0, 0, 0}, 0.01f), kArtery}, {"artery_trunk"}}};
        writer.AddModel("bone_trunk.glb", bones);
        writer.AddModel("artery_trunk.glb", arteries);
        writer.WriteCatalogue();
        body = ReadBuiltBody(folder.Path());
    }

    static const LayerGroup& Group(std::string_view name) {
        return *std::ranges::find(LayerGroups(), name, &LayerGroup::name);
    }

    TemporaryFolder folder;
    std::vector<BodyPart> body;
    content::PictureStudio studio{{kView, 200}};
};

TEST_F(BodySheets, EachPartComesOnceWithTheLayerOfItsPackage) {
    ASSERT_EQ(body.size(), 2u);
    std::ranges::sort(body, {}, &BodyPart::name);
    EXPECT_EQ(body[0].name, "Arteria (r)");
    EXPECT_EQ(body[0].layer, LayerCode::Artery);
    EXPECT_EQ(body[0].color, kArtery);
    EXPECT_EQ(body[1].layer, LayerCode::Bone);
    EXPECT_FLOAT_EQ(body[1].mesh->LocalBounds().Size().y, 0.5f) << "the first package's part wins";
    EXPECT_EQ(PartsOf(body, Group("skeleton")).size(), 1u);
    EXPECT_EQ(PartsOf(body, Group("vessels")).size(), 1u);
    EXPECT_EQ(PartsOf(body, Group("body")).size(), 2u);
    EXPECT_TRUE(PartsOf(body, Group("nerves")).empty());
    EXPECT_FLOAT_EQ(BoundsOf(body)->min.x, -0.37f);
    EXPECT_FLOAT_EQ(BoundsOf(body)->max.y, 1.25f);
    EXPECT_FALSE(BoundsOf({}).has_value());
}

TEST_F(BodySheets, TheViewsSeeTheBodyFromItsFrontSideAndBack) {
    const Image sheet = BodySheet(studio, PartsOf(body, Group("body")), kFrame);
    ASSERT_EQ(sheet.width, kGap + 3 * (kView + kGap));

    // The bone stands in the middle of every view, and the frame is 0.8 m across. The artery is at the body's right:
    // on the viewer's left from the front and on the right from behind; from the right side it is in front of the
    // bone, so on the right.
    const float artery[] = {0.5f - 0.3f / 0.8f, 0.5f + 0.2f / 0.8f, 0.5f + 0.3f / 0.8f};
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(view);
        const auto bone = MeanAcross(sheet, view, IsIvory);
        ASSERT_TRUE(bone.has_value());
        EXPECT_NEAR(*bone, 0.5f, 0.05f);
        const auto red = MeanAcross(sheet, view, IsRed);
        ASSERT_TRUE(red.has_value());
        EXPECT_NEAR(*red, artery[view], 0.1f);
    }

    // A group shows only its own parts, in the same frame.
    const Image bones = BodySheet(studio, PartsOf(body, Group("skeleton")), kFrame);
    EXPECT_FALSE(MeanAcross(bones, 0, IsRed).has_value());
    EXPECT_NEAR(*MeanAcross(bones, 0, IsIvory), *MeanAcross(sheet, 0, IsIvory), 0.02f);
    const Image vessels = BodySheet(studio, PartsOf(body, Group("vessels")), kFrame);
    EXPECT_FALSE(MeanAcross(vessels, 2, IsIvory).has_value());
    EXPECT_NEAR(*MeanAcross(vessels, 2, IsRed), artery[2], 0.1f);
}

TEST_F(BodySheets, AComparisonPairsEachViewWithTheOtherBodysAndCreditsIt) {
    const std::vector<content::PicturePart> ours = PartsOf(body, Group("skeleton"));
    const std::vector<content::PicturePart> theirs = PartsOf(body, Group("vessels"));
    const Image sheet = ComparisonSheet(studio, ours, theirs, kFrame, "Credit");
    ASSERT_EQ(sheet.width, kGap + 6 * (kView + kGap));
    for (int view = 0; view < 6; ++view) {
        SCOPED_TRACE(view);
        EXPECT_EQ(MeanAcross(sheet, view, IsIvory).has_value(), view % 2 == 0);
        EXPECT_EQ(MeanAcross(sheet, view, IsRed).has_value(), view % 2 == 1);
    }
}

// The groups drawn over the skeleton keep its bones but not the capsules that would cuff every joint, and the organs'
// group leaves out the sacs that would wrap them whole.
TEST(LayerGroups, TheSystemsOverTheSkeletonKeepItsBonesAndLeaveOutWhatWouldHideThem) {
    struct Case {
        std::string_view group, name;
        LayerCode layer;
        bool shown;
    };
    constexpr Case kCases[] = {
        {"muscles", "Humerus (r)", LayerCode::Bone, true},
        {"muscles", "Musculus deltoideus (r)", LayerCode::SuperficialMuscle, true},
        {"muscles", "Capsula articularis cubiti (r)", LayerCode::Joint, false},
        {"pathways", "Costa prima (r)", LayerCode::Bone, true},
        {"pathways", "Nervus radialis (r)", LayerCode::Nerve, true},
        {"bones", "Cartilago costalis prima (r)", LayerCode::Cartilage, true},
        {"bones", "Ligamentum collaterale radiale (r)", LayerCode::Joint, false},
        {"viscera", "Pulmo (r)", LayerCode::Respiratory, true},
        {"viscera", "Cor", LayerCode::Heart, true},
        {"viscera", "Pleura (r)", LayerCode::Respiratory, false},
        {"viscera", "Omentum majus", LayerCode::Digestive, false},
        {"viscera", "Nodi lymphoidei axillares (r)", LayerCode::Immune, false},
        {"organs", "Pleura (r)", LayerCode::Respiratory, true},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(fmt::format("{} {}", test.group, test.name));
        const auto group = std::ranges::find(LayerGroups(), test.group, &LayerGroup::name);
        ASSERT_NE(group, LayerGroups().end());
        EXPECT_EQ(InGroup(*group, BodyPart{.name = std::string(test.name), .layer = test.layer}), test.shown);
    }
}

TEST(BuiltBody, AFolderWithoutACatalogueIsRefusedByName) {
    TemporaryFolder empty;
    try {
        ReadBuiltBody(empty.Path());
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string_view(error.what()).find("catalogue.json"), std::string_view::npos);
    }
}

} // namespace
} // namespace soma::pictures

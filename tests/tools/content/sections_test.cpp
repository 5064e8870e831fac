#include "content/browser/browser_items.h"
#include "engine/io/files.h"
#include "tests/support/ball.h"
#include "tests/support/folders.h"
#include "tools/content/sections.h"

#include <gmock/gmock.h>

#include <map>

namespace soma::content {
namespace {

using testing::Each;
using testing::SizeIs;

// Two balls as one surface, the second inside the first: a hollow, as a bone with its marrow cavity.
std::shared_ptr<const Mesh> Hollow(Vec3 centre, float outer, float inner) {
    const auto a = Ball(centre, outer), b = Ball(centre, inner);
    std::vector<Vertex> vertices = a->Vertices();
    std::vector<std::uint32_t> indices = a->Levels().front().indices;
    const auto offset = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), b->Vertices().begin(), b->Vertices().end());
    for (const std::uint32_t index : b->Levels().front().indices)
        indices.push_back(index + offset);
    return std::make_shared<Mesh>(std::move(vertices), std::vector<MeshLevel>{{std::move(indices)}});
}

struct Sections : testing::Test {
    void Add(std::string name, LayerCode layer, std::shared_ptr<const Mesh> mesh) {
        body.structures.push_back(
            {.name = name, .latin = name, .names = {name + " ru", name + " en"}, .layers = {layer}});
        meshes.push_back(std::move(mesh));
    }
    // The picture's pixel at a point of the plane, in metres.
    Pixel At(const SectionPicture& picture, Vec2 point) const {
        const float scale = 1000.0f / frame.mmPerPixel;
        return picture.full.At(static_cast<int>(kSectionWidth / 2 + point.x * scale),
                               static_cast<int>(kSectionHeight / 2 + point.y * scale));
    }
    static bool Near(Pixel pixel, Color color) {
        return std::abs(pixel.r - color.r * 255) < 40 && std::abs(pixel.g - color.g * 255) < 40 &&
               std::abs(pixel.b - color.b * 255) < 40;
    }

    Body body;
    StructureMeshes meshes;
    SectionFrame frame{{0, 0}, 0.25f};
};

TEST_F(Sections, ACutThroughABallIsOneClosedOutlineAndAboveItNothing) {
    Add("Ball", LayerCode::Bone, Ball({0, 1.3f, 0}, 0.05f));
    const std::vector<SectionOutline> cut = CutBody(meshes, 1.31f);
    ASSERT_THAT(cut, SizeIs(1));
    // Every end is shared by exactly two segments, and every point lies on the circle of the cut.
    std::map<std::pair<int, int>, int> ends;
    for (const auto& segment : cut[0].segments)
        for (const Vec2 end : segment) {
            ++ends[{static_cast<int>(std::lround(end.x * 1e5f)), static_cast<int>(std::lround(end.y * 1e5f))}];
            EXPECT_NEAR(glm::length(end), std::sqrt(0.05f * 0.05f - 0.01f * 0.01f), 0.002f);
        }
    for (const auto& [end, count] : ends)
        EXPECT_EQ(count, 2);
    EXPECT_TRUE(CutBody(meshes, 1.36f).empty());
}

TEST_F(Sections, BonesVesselsAndNervesStayOnTopOfTheMuscleAroundThemAndAHollowStaysOpen) {
    // Listed before what lies inside it, and so drawn first only by the order of the layers.
    Add("Muscle", LayerCode::SuperficialMuscle, Ball({0, 1, 0}, 0.06f));
    Add("Bone", LayerCode::Bone, Hollow({0, 1, 0}, 0.025f, 0.012f));
    Add("Nerve", LayerCode::Nerve, Ball({0.04f, 1, 0}, 0.006f));
    Add("Vein", LayerCode::Vein, Ball({-0.04f, 1, 0}, 0.006f));
    const std::vector<SectionOutline> cut = CutBody(meshes, 1);
    ASSERT_THAT(cut, SizeIs(4));
    const SectionPicture picture = DrawSection(body, cut, frame);
    EXPECT_EQ(picture.full.width, kSectionWidth);
    EXPECT_EQ(picture.preview.width, kPreviewWidth);

    const Color muscle = LayerColor(body.structures[0].layers), bone = LayerColor(body.structures[1].layers);
    EXPECT_TRUE(Near(At(picture, {0, 0.045f}), muscle));
    EXPECT_TRUE(Near(At(picture, {0.018f, 0}), bone));
    EXPECT_TRUE(Near(At(picture, {0.04f, 0}), LayerColor(body.structures[2].layers)));
    EXPECT_TRUE(Near(At(picture, {-0.04f, 0}), LayerColor(body.structures[3].layers)));
    // The marrow cavity is no bone and no muscle: the even-odd rule leaves it to the muscle's own fill beneath.
    EXPECT_TRUE(Near(At(picture, {0, 0}), muscle));
    // Outside the body, the ground.
    EXPECT_FALSE(Near(At(picture, {0.09f, 0}), muscle));
    // The muscle's share counts what it paints before the bone covers part of it.
    EXPECT_GT(picture.areas[0], picture.areas[1]);
}

TEST_F(Sections, TheSetListsEveryCutThatMeetsSomethingWithItsPicturesAndIsDrawnOnceForTheCache) {
    // Something in the thorax and something in the thigh; nothing in between.
    Add("Cor", LayerCode::Heart, Ball({0, 1.3f, 0}, 0.05f));
    Add("Femur", LayerCode::Bone, Ball({0.1f, 0.6f, 0}, 0.03f));
    TemporaryFolder folder;
    const MeshCache cache(folder / "cache", "test");
    PackageWriter writer(folder / "packages");
    std::filesystem::create_directories(folder / "packages");
    AddSectionPackages(body, meshes, writer, cache, 2, {});

    std::map<std::string, AssetLocation> assets;
    for (const AssetLocation& asset : writer.catalogue.assets)
        assets[asset.key] = asset;
    const AssetLocation& lines = assets.at(browser_keys::ItemsKey("en"));
    const std::string text = files::Read(folder / "packages" / lines.package)->substr(lines.offset, lines.size);
    const std::vector<BrowserItem> items = ParseBrowserItemLines(text);
    // The heart spans 100 mm, cut every 3 mm; the femur 60 mm, every 6 mm.
    ASSERT_THAT(items, SizeIs(33 + 10));
    std::map<std::string, int> byRegion;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const BrowserItem& item = items[index];
        EXPECT_EQ(item.Index, static_cast<int>(index));
        ++byRegion[item.Category];
        EXPECT_TRUE(assets.contains(std::string(browser_keys::kImagePrefix) + item.ImageRef)) << item.ImageRef;
        EXPECT_GE(item.Value, 0);
        EXPECT_LE(item.Value, 1);
    }
    EXPECT_EQ(byRegion, (std::map<std::string, int>{{"thorax", 33}, {"thigh", 10}}));
    EXPECT_THAT(items.front().Text, testing::HasSubstr("Cor en"));
    EXPECT_TRUE(assets.contains(browser_keys::VariantsKey("ru")));

    // A second build finds every picture in the cache and writes the same bytes.
    const std::uintmax_t kept = std::distance(std::filesystem::directory_iterator(folder / "cache"), {});
    PackageWriter again(folder / "again");
    std::filesystem::create_directories(folder / "again");
    AddSectionPackages(body, meshes, again, cache, 2, {});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "cache"), {}), kept);
    EXPECT_EQ(files::Read(folder / "again" / lines.package), files::Read(folder / "packages" / lines.package));
}

} // namespace
} // namespace soma::content

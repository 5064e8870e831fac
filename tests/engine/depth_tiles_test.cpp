#include "engine/render/depth_tiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace soma {
namespace {

constexpr glm::ivec2 kSize{64, 64};

// A wall halfway into the depth over the whole picture but for a hole of 8 by 8 pixels at (40, 40).
std::vector<float> WallWithHole() {
    std::vector<float> depths(kSize.x * kSize.y, 0.5f);
    for (int y = 40; y < 48; ++y)
        for (int x = 40; x < 48; ++x)
            depths[y * kSize.x + x] = 1;
    return depths;
}

// Through a projection that leaves points as they are, a box from the window's pixels and depths, which run from 0
// to 1.
Bounds InWindow(Vec2 from, Vec2 to, float near, float far) {
    const auto clip = [](Vec2 pixel, float depth) { return Vec3(pixel / Vec2(kSize) * 2.0f - 1.0f, depth * 2 - 1); };
    return {clip(from, near), clip(to, far)};
}

TEST(DepthTiles, ABoxShowsWhereverItCouldPassTheDepth) {
    const std::vector<float> wall = WallWithHole();
    const DepthTiles tiles(kSize, wall);
    const struct {
        const char* what;
        Bounds box;
        bool shows;
    } cases[] = {
        {"before the wall", InWindow({4, 4}, {12, 12}, 0.2f, 0.4f), true},
        {"touching the wall", InWindow({4, 4}, {12, 12}, 0.5f, 0.7f), true},
        {"behind the wall", InWindow({4, 4}, {30, 30}, 0.6f, 0.9f), false},
        {"behind the wall over a corner of the hole", InWindow({20, 20}, {41, 41}, 0.6f, 0.9f), true},
        {"behind the wall over the middle of the hole's first pixel", InWindow({20, 20}, {40.6f, 40.6f}, 0.6f, 0.9f),
         true},
        {"behind the wall short of the middle of the hole's first pixel",
         InWindow({20, 20}, {40.1f, 40.1f}, 0.6f, 0.9f), false},
        {"outside the picture", InWindow({70, 4}, {90, 12}, 0.2f, 0.4f), false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(tiles.MayShow(test.box, Mat4(1)), test.shows) << test.what;
}

// Turned a quarter of the way round, a square shows as a diamond, whose rectangle reaches over the hole while the
// diamond itself stays clear of it.
TEST(DepthTiles, ATurnedBoxIsTestedWhereItsPictureLiesNotItsRectangle) {
    const std::vector<float> wall = WallWithHole();
    const DepthTiles tiles(kSize, wall);
    const Mat4 turn = glm::rotate(Mat4(1), glm::radians(45.0f), Vec3(0, 0, 1));
    // The middle at (28, 28) of the window, the corners 16 pixels from it, so that the rectangle runs to 44.
    const float half = 0.5f / std::sqrt(2.0f);
    const Vec3 middle(-0.125f * std::sqrt(2.0f), 0, 0);
    const Bounds behind = Bounds::FromCenter(middle + Vec3(0, 0, 0.4f), Vec3(2 * half, 2 * half, 0.4f));
    EXPECT_FALSE(tiles.MayShow(behind, turn));
    // Six pixels up and to the right, which is along x before the turn: with its middle at (34, 34), the diamond holds
    // the middle of the hole's first pixel.
    const Bounds nearer = Bounds::FromCenter(behind.Center() + Vec3(6.0f / 32 * std::sqrt(2.0f), 0, 0), behind.Size());
    EXPECT_TRUE(tiles.MayShow(nearer, turn)) << "moved until its corner lies over the hole";
}

// A triangle from the window's pixels and a depth, as InWindow has them.
std::vector<Vertex> TriangleInWindow(Vec2 a, Vec2 b, Vec2 c, float depth) {
    std::vector<Vertex> corners;
    for (const Vec2 pixel : {a, b, c})
        corners.push_back({.position = Vec3(pixel / Vec2(kSize) * 2.0f - 1.0f, depth * 2 - 1)});
    return corners;
}

// What a box cannot tell, a triangle can: the box of a thin sliver from corner to corner reaches over the hole, the
// sliver itself does not.
TEST(DepthTiles, ATriangleShowsOnlyWhereItsOwnPixelsCouldPassTheDepth) {
    const std::vector<float> wall = WallWithHole();
    const DepthTiles tiles(kSize, wall);
    const MeshIndices one{0, 1, 2};
    const struct {
        const char* what;
        std::vector<Vertex> triangle;
        bool shows;
    } cases[] = {
        {"before the wall", TriangleInWindow({4, 4}, {12, 4}, {4, 12}, 0.3f), true},
        {"behind the wall", TriangleInWindow({4, 4}, {30, 4}, {4, 30}, 0.7f), false},
        {"behind the wall over the hole", TriangleInWindow({30, 30}, {46, 42}, {42, 46}, 0.7f), true},
        {"behind the wall, its box over the hole but not itself", TriangleInWindow({20, 20}, {50, 20}, {20, 50}, 0.7f),
         false},
        {"clockwise, over the hole", TriangleInWindow({30, 30}, {42, 46}, {46, 42}, 0.7f), true},
        {"an edge a tenth of a pixel short of the middle of the hole's first pixel",
         TriangleInWindow({30, 30}, {40.4f, 30}, {40.4f, 47}, 0.7f), true},
        {"an edge half a pixel short of it", TriangleInWindow({30, 30}, {40, 30}, {40, 47}, 0.7f), false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(tiles.MayShowTriangles(test.triangle, one, Mat4(1)), test.shows) << test.what;
    // Of several, any one that shows will do.
    std::vector<Vertex> both = cases[1].triangle;
    both.insert(both.end(), cases[2].triangle.begin(), cases[2].triangle.end());
    EXPECT_TRUE(tiles.MayShowTriangles(both, MeshIndices{0, 1, 2, 3, 4, 5}, Mat4(1)));
    EXPECT_FALSE(tiles.MayShowTriangles(both, one, Mat4(1)));
}

} // namespace
} // namespace soma

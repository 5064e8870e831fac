#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "tests/support/ball.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

// The nearest front face along the ray of all the mesh's triangles, each tried on its own.
std::optional<float> EveryTriangle(const Mesh& mesh, Vec3 origin, Vec3 direction) {
    const auto& indices = mesh.Levels().front().indices;
    std::optional<float> nearest;
    for (std::size_t corner = 0; corner < indices.size(); corner += 3) {
        const Vec3 a = mesh.Vertices()[indices[corner]].position;
        const Vec3 ab = mesh.Vertices()[indices[corner + 1]].position - a;
        const Vec3 ac = mesh.Vertices()[indices[corner + 2]].position - a;
        const Vec3 across = glm::cross(direction, ac);
        const float determinant = glm::dot(ab, across);
        // Clockwise seen from outside, in a left-handed space: the ray must run against the outward normal.
        if (!(glm::dot(glm::cross(ab, ac), direction) < 0) || determinant == 0)
            continue;
        const Vec3 toOrigin = origin - a;
        const float u = glm::dot(toOrigin, across) / determinant;
        const Vec3 up = glm::cross(toOrigin, ab);
        const float v = glm::dot(direction, up) / determinant;
        const float distance = glm::dot(ac, up) / determinant;
        if (u >= 0 && v >= 0 && u + v <= 1 && distance >= 0 && (!nearest || distance < *nearest))
            nearest = distance;
    }
    return nearest;
}

// A finely cut ball with a smaller one inside it has hundreds of clusters, and a ray from outside meets two front
// faces; the shape searches only the clusters the ray meets, nearest first, and finds what trying every triangle finds.
// From inside the smaller ball, a ray meets only backs of triangles, and hits nothing.
TEST(CollisionShapes, RaysFindTheNearestFrontFaceAsTryingEveryTriangleWould) {
    const Vec3 center{0.2f, 1.0f, 0};
    constexpr float kRadius = 0.1f;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const float radius : {kRadius, kRadius / 2}) {
        const auto ball = Ball(center, radius, 48);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), ball->Vertices().begin(), ball->Vertices().end());
        for (const std::uint32_t index : ball->Levels().front().indices)
            indices.push_back(first + index);
    }
    const auto single = std::make_shared<Mesh>(vertices, std::vector<MeshLevel>{{indices}});
    ASSERT_GT(single->Clusters(0).size(), 100u);
    const CollisionShape shape(single);

    Random random;
    random.Seed(5);
    const auto around = [&](float reach) {
        return center + (Vec3{random.Value(), random.Value(), random.Value()} - 0.5f) * reach;
    };
    int hits = 0;
    for (int ray = 0; ray < 300; ++ray) {
        // Near the middle from all around, some of them wide of the ball; the direction of any length.
        const Vec3 origin = around(1.0f);
        if (glm::distance(origin, center) < 2 * kRadius)
            continue;
        const Vec3 direction = (around(0.3f) - origin) * (0.5f + random.Value());
        const std::optional<float> expected = EveryTriangle(*single, origin, direction);
        const std::optional<float> found = shape.Intersect(origin, direction);
        ASSERT_EQ(found.has_value(), expected.has_value()) << ray;
        if (expected) {
            ++hits;
            EXPECT_NEAR(*found, *expected, 1e-5f * *expected) << ray;
        }
        EXPECT_FALSE(shape.Intersect(around(kRadius / 2), direction)) << ray;
    }
    EXPECT_GT(hits, 50);
}

// A ray through an edge or a corner that triangles share meets one of them, and one from behind meets none: a tap
// between two triangles of a structure selects it.
TEST(CollisionShapes, ARayThroughASharedEdgeOrCornerIsNotLost) {
    constexpr int kSquares = 8;
    constexpr float kSide = 0.01f;
    std::vector<Vertex> vertices;
    for (int row = 0; row <= kSquares; ++row)
        for (int column = 0; column <= kSquares; ++column)
            vertices.push_back({.position = {column * kSide, 0.3f, row * kSide}});
    std::vector<std::uint32_t> indices;
    const auto at = [](int row, int column) { return static_cast<std::uint32_t>(row * (kSquares + 1) + column); };
    for (int row = 0; row < kSquares; ++row)
        for (int column = 0; column < kSquares; ++column)
            indices.insert(indices.end(), {at(row, column), at(row + 1, column), at(row + 1, column + 1),
                                           at(row, column), at(row + 1, column + 1), at(row, column + 1)});
    const CollisionShape shape(std::make_shared<Mesh>(vertices, std::vector<MeshLevel>{{indices}}));

    // Every corner, the middle of every edge and of every diagonal, from above and from below.
    for (int row = 0; row <= 2 * kSquares; ++row)
        for (int column = 0; column <= 2 * kSquares; ++column) {
            const Vec3 point{column * kSide / 2, 0.3f, row * kSide / 2};
            const std::optional<float> fromAbove = shape.Intersect(point + kUp, -kUp);
            ASSERT_TRUE(fromAbove) << row << " " << column;
            EXPECT_NEAR(*fromAbove, 1.0f, 1e-5f);
            EXPECT_FALSE(shape.Intersect(point - kUp, kUp)) << row << " " << column;
        }
    // Just outside it, nothing.
    EXPECT_FALSE(shape.Intersect({-1e-4f, 1, 0.04f}, -kUp));
    EXPECT_FALSE(shape.Intersect({0.04f, 1, kSquares * kSide + 1e-4f}, -kUp));
}

} // namespace
} // namespace soma

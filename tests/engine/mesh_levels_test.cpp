#include "engine/core/random.h"
#include "engine/render/mesh.h"
#include "tests/support/ball.h"

#include <gtest/gtest.h>

#include <set>

namespace soma {
namespace {

// How far inside a ball's surface the middle of its flattest-cut triangle lies, in metres.
float DeepestMiddle(const Mesh& mesh, std::size_t level, Vec3 center, float radius) {
    float deepest = 0;
    const auto& indices = mesh.Levels()[level].indices;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const Vec3 middle = (mesh.Vertices()[indices[i]].position + mesh.Vertices()[indices[i + 1]].position +
                             mesh.Vertices()[indices[i + 2]].position) /
                            3.0f;
        deepest = std::max(deepest, radius - glm::distance(middle, center));
    }
    return deepest;
}

TEST(MeshLevels, TheFinestLevelIsSimplifiedOnlyAsFarAsAsked) {
    const Vec3 center{0.2f, 1.0f, 0};
    constexpr float kRadius = 0.1f;
    const std::shared_ptr<const Mesh> fine = Ball(center, kRadius, 64);
    const std::vector<std::uint32_t>& all = fine->Levels().front().indices;
    const float facets = DeepestMiddle(*fine, 0, center, kRadius);

    // Without a limit the finest level is the surface as given, with coarser ones after it.
    const auto same = Mesh::WithLevels(fine->Vertices(), all);
    EXPECT_EQ(same->Levels().front().indices.size(), all.size());
    EXPECT_EQ(same->Levels().size(), fine->Levels().size());

    for (const float finest : {0.0005f, 0.002f}) {
        SCOPED_TRACE(finest);
        const auto simplified = Mesh::WithLevels(fine->Vertices(), all, finest);
        EXPECT_LT(simplified->Levels().front().indices.size(), all.size() / 2);
        // The simplifier's measure of straying is an estimate, not a bound: within twice what was asked.
        EXPECT_LT(DeepestMiddle(*simplified, 0, center, kRadius), facets + 2 * finest);
        EXPECT_GT(DeepestMiddle(*simplified, 0, center, kRadius), facets);
        // Only the vertices the finest level uses are kept, and the coarser levels stray further.
        EXPECT_LT(simplified->Vertices().size(), fine->Vertices().size());
        for (std::size_t level = 1; level < simplified->Levels().size(); ++level)
            EXPECT_GT(simplified->Levels()[level].error, simplified->Levels()[level - 1].error);
    }
}

// The clusters of each level run over its triangles in order, each box holds its own, and those of a finely cut hollow
// ball leave out its middle. One said to face away from an eye has not a triangle that faces it, wherever the eye is;
// and from outside, many do.
TEST(MeshLevels, TheClustersHoldTheirTrianglesAndFaceAwayOnlyWhenAllOfThemDo) {
    const Vec3 center{0.2f, 1.0f, 0};
    const auto ball = Ball(center, 0.1f, 48);
    ASSERT_GT(ball->Levels().size(), 2u);
    const auto& vertices = ball->Vertices();
    Random random;
    random.Seed(3);
    std::vector<Vec3> eyes{center, center + Vec3(0, 0, 0.1f)};
    for (int eye = 0; eye < 40; ++eye)
        eyes.push_back(center +
                       (Vec3{random.Value(), random.Value(), random.Value()} - 0.5f) * (eye % 2 ? 0.3f : 4.0f));
    for (std::size_t level = 0; level < ball->Levels().size(); ++level) {
        SCOPED_TRACE(level);
        const std::vector<std::uint32_t>& indices = ball->Levels()[level].indices;
        const std::span<const MeshCluster> clusters = ball->Clusters(level);
        std::uint32_t next = 0;
        std::size_t away = 0;
        for (const MeshCluster& cluster : clusters) {
            EXPECT_EQ(cluster.first, next);
            next += cluster.count;
            EXPECT_TRUE(level > 0 || !cluster.box.Contains(center));
            for (const Vec3 eye : eyes) {
                bool facing = false;
                for (std::uint32_t triangle = cluster.first; triangle < cluster.first + cluster.count; ++triangle) {
                    const Vec3 a = vertices[indices[3 * triangle]].position;
                    const Vec3 b = vertices[indices[3 * triangle + 1]].position;
                    const Vec3 c = vertices[indices[3 * triangle + 2]].position;
                    EXPECT_TRUE(cluster.box.Contains(a) && cluster.box.Contains(b) && cluster.box.Contains(c));
                    // Clockwise seen from outside.
                    facing |= glm::dot(glm::cross(b - a, c - a), a - eye) < 0;
                }
                if (cluster.FacesAway(eye)) {
                    ++away;
                    EXPECT_FALSE(facing) << "a cluster said to face away has a triangle facing the eye";
                }
            }
        }
        EXPECT_EQ(next * 3, indices.size());
        if (level == 0)
            EXPECT_GT(away, clusters.size() * eyes.size() / 5);
    }
}

// A mesh too thin for its size gives infinities where its triangles are placed along its box, and a flat one nothing
// to divide by; both are ordered and cut all the same, and face away from behind.
TEST(MeshLevels, FlatAndThinMeshesAreCutIntoClusters) {
    for (const float thickness : {0.0f, 1e-38f}) {
        SCOPED_TRACE(thickness);
        std::vector<Vertex> vertices(4);
        for (std::size_t corner = 0; corner < vertices.size(); ++corner)
            vertices[corner].position = {static_cast<float>(corner % 2), static_cast<float>(corner / 2),
                                         corner == 3 ? thickness : 0.0f};
        const Mesh square(vertices, {{{0, 2, 1, 1, 2, 3}}});
        std::uint32_t triangles = 0;
        for (const MeshCluster& cluster : square.Clusters(0)) {
            triangles += cluster.count;
            EXPECT_FALSE(cluster.FacesAway({0.5f, 0.5f, -1}));
            EXPECT_TRUE(cluster.FacesAway({0.5f, 0.5f, 1}));
        }
        EXPECT_EQ(triangles, 2u);
    }
}

// Indices take 16 bits each where every one of them fits, and read the same either way, whole or in part.
// A level goes to the card with its own vertices alone, in the mesh's order, and its triangles name them by their
// places there.
TEST(MeshLevels, ACompactLevelKeepsItsVerticesInOrderAndFindsEach) {
    std::vector<Vertex> vertices(200);
    for (std::size_t index = 0; index < vertices.size(); ++index)
        vertices[index].position = {static_cast<float>(index % 20), static_cast<float>(index / 20), 0};
    // Every vertex but the first of each row of twenty, across four words of the table; then three vertices, two
    // of them at the ends of words.
    std::vector<std::uint32_t> most;
    for (std::uint32_t row = 0; row + 1 < 10; ++row)
        for (std::uint32_t column = 1; column + 1 < 20; ++column)
            most.insert(most.end(), {row * 20 + column, row * 20 + column + 1, (row + 1) * 20 + column + 1});
    std::vector<std::uint32_t> all = most;
    for (std::uint32_t row = 0; row < 10; ++row)
        all.insert(all.end(), {row * 20, row * 20 + 1, row * 20 + 2});
    const Mesh mesh(vertices, {{all}, {most}, {{63, 64, 127}}});
    for (std::size_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const auto [kept, places] = mesh.Compact(level);
        std::set<std::uint32_t> used(mesh.Levels()[level].indices.begin(), mesh.Levels()[level].indices.end());
        ASSERT_EQ(kept.size(), used.size());
        std::uint32_t expected = 0;
        for (const std::uint32_t vertex : used) {
            EXPECT_EQ(places[vertex], expected++) << vertex;
            EXPECT_EQ(kept[places[vertex]].position, vertices[vertex].position) << vertex;
        }
    }
}

TEST(MeshLevels, IndicesTakeSixteenBitsWhereEveryOneFits) {
    const struct {
        std::vector<std::uint32_t> values;
        bool narrow;
    } cases[] = {{{0, 1, 2}, true}, {{7, 65535, 0, 3, 2, 1}, true}, {{7, 65536, 0, 3, 2, 1}, false}, {{}, false}};
    for (const auto& [values, narrow] : cases) {
        SCOPED_TRACE(values.size() > 1 ? values[1] : 0);
        const MeshIndices indices(values);
        EXPECT_EQ(indices.Narrow(), narrow);
        EXPECT_EQ(indices.Bytes().size(), values.size() * (narrow ? 2 : 4));
        EXPECT_EQ(std::vector<std::uint32_t>(indices), values);
        const IndexSpan all = indices;
        ASSERT_EQ(all.size(), values.size());
        for (std::size_t at = 0; at < values.size(); ++at)
            EXPECT_EQ(all[at], values[at]) << at;
        if (values.size() > 3) {
            const IndexSpan part = all.subspan(3, 2);
            EXPECT_EQ(std::pair(part[0], part[1]), std::pair(values[3], values[4]));
        }
    }
    // A mesh orders its triangles in the width they came in.
    std::vector<Vertex> vertices(65537);
    for (std::size_t index = 0; index < vertices.size(); ++index)
        vertices[index].position = {static_cast<float>(index % 256), static_cast<float>(index / 256), 0};
    const Mesh mesh(vertices, {{{0, 1, 256, 65536, 65535, 65280}}, {{0, 1, 256}}});
    EXPECT_FALSE(mesh.Levels()[0].indices.Narrow());
    EXPECT_TRUE(mesh.Levels()[1].indices.Narrow());
    EXPECT_EQ(std::ranges::max(mesh.Levels()[0].indices), 65536u);
}

} // namespace
} // namespace soma

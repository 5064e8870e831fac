#include "engine/render/mesh.h"
#include "tests/support/ball.h"

#include <gtest/gtest.h>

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

// Every triangle of every level lies whole in one of the pieces; and those of a hollow ball leave out its middle.
TEST(MeshLevels, ThePiecesHoldEveryTriangleAndOutlineTheSurface) {
    const Vec3 center{0.2f, 1.0f, 0};
    const auto ball = Mesh::WithLevels(Ball(center, 0.1f, 48)->Vertices(), Ball(center, 0.1f, 48)->Levels()[0].indices);
    ASSERT_GT(ball->Levels().size(), 2u);
    const std::vector<Bounds>& pieces = ball->Pieces();
    for (const MeshLevel& level : ball->Levels())
        for (std::size_t first = 0; first < level.indices.size(); first += 3)
            EXPECT_TRUE(std::ranges::any_of(
                pieces,
                [&](const Bounds& piece) {
                    return std::ranges::all_of(std::span(level.indices).subspan(first, 3), [&](std::uint32_t index) {
                        return piece.Contains(ball->Vertices()[index].position);
                    });
                }))
                << "triangle " << first / 3;
    EXPECT_FALSE(std::ranges::any_of(pieces, [&](const Bounds& piece) { return piece.Contains(center); }));
}

} // namespace
} // namespace soma

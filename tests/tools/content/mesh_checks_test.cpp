#include "tests/support/ball.h"
#include "tools/content/mesh_checks.h"

#include <gtest/gtest.h>

namespace soma::content {
namespace {

SurfaceMesh BallSurface(Vec3 center, float radius, std::uint32_t rings = 16) {
    const std::shared_ptr<const Mesh> ball = Ball(center, radius, rings);
    return {ball->Vertices(), ball->Levels().front().indices};
}

// Leaves out the triangles that use a vertex above this height.
SurfaceMesh WithoutCap(SurfaceMesh surface, float above) {
    std::vector<std::uint32_t> kept;
    for (std::size_t corner = 0; corner < surface.indices.size(); corner += 3) {
        const auto high = [&](std::size_t at) { return surface.vertices[surface.indices[at]].position.y > above; };
        if (!high(corner) && !high(corner + 1) && !high(corner + 2))
            kept.insert(kept.end(), surface.indices.begin() + corner, surface.indices.begin() + corner + 3);
    }
    surface.indices = std::move(kept);
    return surface;
}

SurfaceMesh Joined(SurfaceMesh a, const SurfaceMesh& b) {
    const auto offset = static_cast<std::uint32_t>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (const std::uint32_t index : b.indices)
        a.indices.push_back(index + offset);
    return a;
}

float SignedVolume(const SurfaceMesh& surface) {
    float volume = 0;
    for (std::size_t corner = 0; corner < surface.indices.size(); corner += 3) {
        const Vec3 a = surface.vertices[surface.indices[corner]].position;
        const Vec3 b = surface.vertices[surface.indices[corner + 1]].position;
        const Vec3 c = surface.vertices[surface.indices[corner + 2]].position;
        volume += glm::dot(a, glm::cross(b - a, c - a)) / 6;
    }
    return volume;
}

TEST(MendSurface, DropsCrumbsClosesSmallHolesAndNamesTheRest) {
    const SurfaceMesh ball = BallSurface({}, 0.1f);
    // The height between the pole of a ball of 0.1 m and its first ring, which has twice as many vertices as the ball
    // has rings.
    const auto belowPole = [](std::uint32_t rings) { return 0.05f * (1 + std::cos(glm::radians(180.0f / rings))); };
    struct Case {
        const char* name;
        SurfaceMesh surface;
        SurfaceDefects left;
        // Of the surface afterwards, as a share of the whole ball's.
        float volume;
    };
    const Case cases[] = {
        {"whole", ball, {}, 1},
        {"a crumb beside it", Joined(ball, BallSurface({0.5f, 0, 0}, 0.005f)), {}, 1},
        {"a fragment beside it", Joined(ball, BallSurface({0.5f, 0, 0}, 0.03f)), {.fragments = 1}, 1.027f},
        {"another like it", Joined(ball, BallSurface({0.5f, 0, 0}, 0.1f)), {}, 2},
        {"a hole of 32 edges", WithoutCap(ball, belowPole(16)), {}, 1},
        {"a hole of 48 edges", WithoutCap(BallSurface({}, 0.1f, 24), belowPole(24)), {}, 1},
        {"a hole of 64 edges", WithoutCap(BallSurface({}, 0.1f, 32), belowPole(32)), {.holes = 1}, 1},
    };
    for (const Case& test : cases) {
        SurfaceMesh surface = test.surface;
        const SurfaceDefects left = MendSurface(surface);
        EXPECT_EQ(left.holes, test.left.holes) << test.name;
        EXPECT_EQ(left.fragments, test.left.fragments) << test.name;
        // Each is listed with where it lies: the open cap's rim round the ball's axis, the fragment at its own middle.
        ASSERT_EQ(left.list.size(), left.holes + left.fragments) << test.name;
        for (const SurfaceDefect& defect : left.list)
            EXPECT_NEAR(defect.middle.x, defect.kind == SurfaceDefect::Kind::Hole ? 0 : 0.5f, 0.002f) << test.name;
        // A closed surface's triangles face out, or its volume would shrink.
        EXPECT_NEAR(SignedVolume(surface) / SignedVolume(ball), test.volume, 0.01f) << test.name;
        // Mended once, it has nothing more to mend.
        if (!test.left.Any()) {
            const std::size_t triangles = surface.indices.size();
            EXPECT_FALSE(MendSurface(surface).Any()) << test.name;
            EXPECT_EQ(surface.indices.size(), triangles) << test.name;
        }
    }
}

} // namespace
} // namespace soma::content

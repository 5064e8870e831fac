#include "tests/support/ball.h"
#include "tests/support/folders.h"
#include "tools/content/occlusion.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

using testing::ElementsAre;

// In a row along x, 2 mm apart: a bone, a superficial muscle on it and a deep muscle beyond that, with another below
// it, which the same surfaces shade; far off, a nerve.
struct Row {
    const char* name;
    LayerCode layer;
    Vec3 center;
    float radius;
};

constexpr Row kRow[] = {
    {"bone", LayerCode::Bone, {0, 0, 0}, 0.05f},
    {"superficial", LayerCode::SuperficialMuscle, {0.072f, 0, 0}, 0.02f},
    {"deep", LayerCode::DeepMuscle, {0.114f, 0, 0}, 0.02f},
    {"nerve", LayerCode::Nerve, {1, 0, 0}, 0.02f},
    {"deep below", LayerCode::DeepMuscle, {0.114f, -0.042f, 0}, 0.02f},
};

struct Occlusion : testing::Test {
    Occlusion() {
        for (const Row& row : kRow) {
            body.structures.push_back({.name = row.name, .layers = {row.layer}});
            meshes.push_back(Ball(row.center, row.radius, 20));
        }
    }

    StructureMeshes Bake(const StructureMeshes& from) {
        return BakeOcclusion(body, from, cache, 0, [this](std::string_view line) { lines.emplace_back(line); });
    }

    // The share of the light at the vertex of a structure that lies farthest in a direction.
    static float OpenAt(const Mesh& mesh, Vec3 direction) {
        const auto& vertices = mesh.Vertices();
        const auto farthest = std::ranges::max_element(
            vertices, {}, [&](const Vertex& vertex) { return glm::dot(vertex.position, direction); });
        return farthest->Occlusion();
    }

    Body body;
    StructureMeshes meshes;
    TemporaryFolder folder;
    MeshCache cache{folder.Path(), "test"};
    std::vector<std::string> lines;
};

TEST_F(Occlusion, DarkensWhatLiesNearOnlyFromItsOwnDepthAndDeeper) {
    const StructureMeshes baked = Bake(meshes);
    ASSERT_EQ(baked.size(), meshes.size());
    const Mesh& bone = *baked[0];
    const Mesh& superficial = *baked[1];
    const Mesh& deep = *baked[2];
    const Mesh& nerve = *baked[3];
    // Alone, a ball is open all over.
    for (const Vertex& vertex : nerve.Vertices())
        EXPECT_GT(vertex.Occlusion(), 0.97f);
    // The superficial muscle is shaded by the bone under it and the deep muscle beside it, not where it is free.
    EXPECT_LT(OpenAt(superficial, -kRight), 0.6f);
    EXPECT_LT(OpenAt(superficial, kRight), 0.6f);
    EXPECT_GT(OpenAt(superficial, kUp), OpenAt(superficial, kRight) + 0.2f);
    // The bone and the deep muscle stay light where the superficial muscle lies on them, so that they are not left
    // dark when it is hidden.
    EXPECT_GT(OpenAt(bone, kRight), 0.97f);
    EXPECT_GT(OpenAt(deep, -kRight), 0.97f);
    // The surfaces and their levels are as they were.
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        ASSERT_EQ(baked[index]->Vertices().size(), meshes[index]->Vertices().size());
        EXPECT_EQ(baked[index]->Vertices()[7].position, meshes[index]->Vertices()[7].position);
        EXPECT_EQ(baked[index]->Levels().back().indices, meshes[index]->Levels().back().indices);
    }
}

// The occlusion of a structure is kept by its own surface and those that may shade it: moving the far nerve casts only
// its own again; moving the deep muscle casts it, the one below it and the superficial muscle, which it shades, but
// not the bone.
TEST_F(Occlusion, CastsAgainOnlyWhatAChangeCameNear) {
    const StructureMeshes first = Bake(meshes);
    const StructureMeshes again = Bake(meshes);
    for (std::size_t index = 0; index < meshes.size(); ++index)
        for (std::size_t vertex = 0; vertex < meshes[index]->Vertices().size(); ++vertex)
            ASSERT_EQ(again[index]->Vertices()[vertex].occlusion, first[index]->Vertices()[vertex].occlusion);
    meshes[3] = Ball({1, 0.01f, 0}, 0.02f, 20);
    Bake(meshes);
    meshes[2] = Ball({0.115f, 0, 0}, 0.02f, 20);
    Bake(meshes);
    EXPECT_THAT(lines, ElementsAre("occlusion of 5 surfaces cast, 0 kept from the last build",
                                   "occlusion of 0 surfaces cast, 5 kept from the last build",
                                   "occlusion of 1 surfaces cast, 4 kept from the last build",
                                   "occlusion of 3 surfaces cast, 2 kept from the last build"));
}

} // namespace
} // namespace soma::content

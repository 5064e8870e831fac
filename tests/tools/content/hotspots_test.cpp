// The hotspot table: which structures of the detail models get one, where it stands, and in what order they come.
#include "tests/support/ball.h"
#include "tools/content/hotspots.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

using namespace testing;

Structure Part(std::string name, std::optional<std::string> detail, BodySide side = BodySide::Midline) {
    return {.name = std::move(name), .side = side, .detail = std::move(detail)};
}

TEST(Hotspots, OneForEachStructureOfADetailModelFromTheTopDownOnTheFrontOfItsSurface) {
    Body body;
    body.structures = {Part("Mandibula", "skull"),
                       Part("Os frontale", "skull"),
                       Part("Os parietale (r)", "skull", BodySide::Right),
                       Part("Os parietale (l)", "skull", BodySide::Left),
                       Part("Humerus (r)", std::nullopt),
                       Part("Cor", "heart"),
                       Part("Os nasale", "skull")};
    const StructureMeshes meshes{Ball({0, 1.50f, 0.02f}, 0.05f),
                                 Ball({0, 1.65f, 0}, 0.06f),
                                 Ball({0.06f, 1.70f, 0}, 0.05f),
                                 Ball({-0.06f, 1.70f, 0}, 0.05f),
                                 Ball({0.3f, 1.3f, 0}, 0.04f),
                                 Ball({0.02f, 1.3f, -0.05f}, 0.06f),
                                 nullptr};

    const HotspotFile file = HotspotsOf(body, meshes);
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (const HotspotEntry& entry : file.entries)
        rows.emplace_back(entry.partName, entry.name, entry.order);
    // The left of a pair is the right one's mirror in the model, and a structure without a surface has no place.
    EXPECT_THAT(rows,
                ElementsAre(std::tuple("heart_detail", "Cor", 0), std::tuple("skull_detail", "Os parietale (r)", 0),
                            std::tuple("skull_detail", "Os frontale", 1), std::tuple("skull_detail", "Mandibula", 2)));

    const HotspotEntry& frontal = file.entries[2];
    // On the front of the ball, the side that faces -Z, and turned so that its +Z points out of the surface.
    EXPECT_NEAR(frontal.position.z, -0.06f, 0.005f);
    EXPECT_NEAR(frontal.position.y, 1.65f, 0.01f);
    const Vec3 outward = FromEuler(frontal.rotation.ToVector()) * kForward;
    EXPECT_NEAR(outward.z, -1, 0.05f);
}

} // namespace
} // namespace soma::content

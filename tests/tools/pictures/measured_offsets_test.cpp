#include "tests/support/ball.h"
#include "tools/pictures/measured_offsets.h"

#include <gtest/gtest.h>

#include <sstream>

namespace soma::pictures {
namespace {

content::Structure Named(std::string name, content::BodySide side, std::vector<std::string> meshes) {
    return {.name = std::move(name), .side = side, .layers = {LayerCode::Bone}, .meshes = std::move(meshes)};
}

BodyPart Part(std::string name, Vec3 center, float radius) {
    return {std::move(name), Ball(center, radius, 6), kWhite, LayerCode::Bone};
}

TEST(MeasuredOffsets, EachStructureMeetsTheMeshesItNamesOnItsOwnSide) {
    using enum content::BodySide;
    const content::Body body{.structures = {
                                 Named("Femur (r)", Right, {"Femur"}), Named("Femur (l)", Left, {"Femur"}),
                                 Named("Cor", Midline, {"Left ventricle", "Right ventricle"}),
                                 Named("Gaster", Midline, {"Stomach"}), // Not in the scan.
                                 Named("Hepar", Midline, {"Liver"}),    // Not in ours.
                             }};
    const BodyPart ours[] = {Part("Femur (r)", {-0.1f, 0.6f, 0}, 0.03f), Part("Femur (l)", {0.1f, 0.6f, 0}, 0.03f),
                             Part("Cor", {0, 1.3f, -0.05f}, 0.06f), Part("Gaster", {0, 1.1f, 0}, 0.05f)};
    const BodyPart scan[] = {Part("Right femur", {-0.11f, 0.6f, 0}, 0.03f), Part("Left femur", {0.1f, 0.56f, 0}, 0.03f),
                             Part("Left ventricle", {0.03f, 1.3f, -0.05f}, 0.03f),
                             Part("Right ventricle", {-0.03f, 1.3f, -0.05f}, 0.03f), Part("Liver", {0, 1.1f, 0}, 0.1f)};
    const std::vector<StructureOffset> offsets = MeasureOffsets(body, ours, scan);
    ASSERT_EQ(offsets.size(), 3u);

    // The farthest off first: the left femur 40 mm low, the right one 10 mm inward, the heart's two halves as one.
    EXPECT_EQ(offsets[0].name, "Femur (l)");
    EXPECT_NEAR(offsets[0].Shift().y, 0.04f, 1e-4f);
    EXPECT_EQ(offsets[1].name, "Femur (r)");
    EXPECT_NEAR(offsets[1].Shift().x, 0.01f, 1e-4f);
    EXPECT_EQ(offsets[2].name, "Cor");
    EXPECT_NEAR(glm::length(offsets[2].Shift()), 0, 1e-4f);
    EXPECT_NEAR(offsets[2].Scale().x, 0.12f / 0.12f, 0.02f);
    EXPECT_NEAR(offsets[2].Scale().y, 0.12f / 0.06f, 0.05f);

    // The table speaks of the right femur as 10 mm toward the midline, not toward the body's left, and of the left
    // one as 40 mm high from top to foot.
    const auto numbers = [table = OffsetTable(offsets)](std::string_view name) {
        std::istringstream line(table.substr(table.find(name) + name.size()));
        std::string layer;
        std::vector<int> read(6);
        line >> layer >> read[0] >> read[1] >> read[2] >> read[3] >> read[4] >> read[5];
        return read;
    };
    EXPECT_EQ(numbers("Femur (r)"), (std::vector{10, -10, 0, 0, 0, 0}));
    EXPECT_EQ(numbers("Femur (l)"), (std::vector{40, 0, 40, 0, 40, 40}));
}

} // namespace
} // namespace soma::pictures

/*
 * Checks how a scanned mesh gets its layers from its name, and how an archive of OBJ files becomes
 * coloured body parts. The layers that the tables give a name come first, and the words of the
 * name decide when the tables do not know it.
 */
#include "tests/support/folders.h"
#include "tests/tools/content/scanned/scan_fixture.h"
#include "tools/content/body_models.h"
#include "tools/pictures/scanned_body.h"

#include <gtest/gtest.h>

namespace soma::pictures {
namespace {

TEST(ScannedBody, AMeshTakesTheLayerTheTablesGiveItsNameElseOneByItsWords) {
    // The keys are in lower case and without a side, so "Right humerus" and "Left Biceps brachii"
    // match only if the lookup ignores both.
    const NamedLayers named{{"humerus", {LayerCode::Bone}},
                            {"biceps brachii", {LayerCode::MiddleMuscle}},
                            {"liver", {LayerCode::Organ, LayerCode::Digestive}}};
    struct Case {
        std::string_view name;
        std::optional<LayerCode> layer;
    };
    // Several names hold words that point to different layers, and the rows fix which one wins.
    // "Caudate lobe of liver" does not take the table's entry for "liver", because the whole name
    // has to match; its words make it digestive.
    const Case cases[] = {
        {"Right humerus", LayerCode::Bone},
        {"Left Biceps brachii", LayerCode::MiddleMuscle}, // Not the superficial layer its words would give.
        {"Liver", LayerCode::Organ},
        {"Right vertebral artery", LayerCode::Artery}, // Not a bone.
        {"Left anterior papillary muscle", LayerCode::Heart},
        {"Left lateral ventricle", LayerCode::Brain},
        {"Left ventricle", LayerCode::Heart},
        {"Tributary of right brachial vein", LayerCode::Vein},
        {"Right tenth rib", LayerCode::Bone},
        {"Right extensor pollicis longus", LayerCode::SuperficialMuscle},
        {"Intervertebral disk between fifth lumbar vertebra and sacrum", LayerCode::Cartilage},
        {"Caudate lobe of liver", LayerCode::Digestive},
        {"Distributed thing", std::nullopt}, // "tributary" only starts words.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LayerCode> layers = ScanLayersOf(c.name, named);
        // Compares the first layer; an empty list stands for no layer found.
        EXPECT_EQ(layers.empty() ? std::nullopt : std::optional(layers.front()), c.layer);
    }
    EXPECT_EQ(ScanLayersOf("Liver", named).size(), 2u);
    // The side is dropped from the middle of a name too, not just from its start.
    EXPECT_EQ(
        ScanLayersOf("Medial head of right gastrocnemius", {{"medial head of gastrocnemius", {LayerCode::Muscle}}}),
        std::vector{LayerCode::Muscle});
}

TEST(ScannedBody, AnArchiveBecomesPartsColouredByTheirLayers) {
    TemporaryFolder folder;
    // The third file has a name but no triangles.
    content::WriteZip(folder / "scan.zip", {{"scan/FJ1.obj", content::CubeObj("Right femur", {-100, 0, 400}, 50)},
                                            {"scan/FJ2.obj", content::CubeObj("Heel", {0, 50, -77}, 20)},
                                            {"scan/FJ3.obj", "# English name : Nothing\n"}});
    std::vector<BodyPart> parts = ReadScannedBody(folder / "scan.zip", {{"femur", {LayerCode::Bone}}});
    ASSERT_EQ(parts.size(), 2u) << "a file without triangles is left out";
    EXPECT_EQ(parts[0].name, "Right femur");
    EXPECT_EQ(parts[0].layer, LayerCode::Bone);
    EXPECT_EQ(parts[0].color, content::LayerColor(std::vector{LayerCode::Bone}));
    // Neither the table nor the words place "Heel", so the part is kept under Other.
    EXPECT_EQ(parts[1].layer, LayerCode::Other);
    // The cube's x of -100 comes back as -0.1, so coordinates are divided by 1000.
    EXPECT_NEAR(parts[0].mesh->LocalBounds().Center().x, -0.1f, 1e-6f);
    EXPECT_THROW(ReadScannedBody("/nonexistent/scan.zip", {}), std::runtime_error);
}

} // namespace
} // namespace soma::pictures

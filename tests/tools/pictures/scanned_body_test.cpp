#include "tests/support/folders.h"
#include "tools/content/body_models.h"
#include "tools/pictures/scanned_body.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zip.h>

namespace soma::pictures {
namespace {

// A cube of side 2h about c in the scan's millimetres, as the scan writes a mesh: a header, corners, faces of three.
// Wound the other way, it is inside out.
std::string CubeObj(std::string_view name, Vec3 c, float h, bool insideOut) {
    std::string obj = fmt::format("#\n# File ID : FJ1\n# English name : {}\n# Bounds(mm): (0,0,0)-(1,1,1)\n#\n", name);
    for (int corner = 0; corner < 8; ++corner)
        obj += fmt::format("v {} {} {}\n", c.x + (corner & 1 ? h : -h), c.y + (corner & 2 ? h : -h),
                           c.z + (corner & 4 ? h : -h));
    // Counter-clockwise seen from outside, one quad of each face split in two.
    const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (const auto& f : faces) {
        if (insideOut)
            obj += fmt::format("f {} {} {}\nf {} {} {}\n", f[0], f[2], f[1], f[0], f[3], f[2]);
        else
            obj += fmt::format("f {0}//{0} {1}//{1} {2}//{2}\nf {0}//{0} {2}//{2} {3}//{3}\n", f[0], f[1], f[2], f[3]);
    }
    return obj;
}

TEST(ScannedBody, AMeshReadsWithItsNameCornersAndTriangles) {
    const ScanMesh mesh = ParseScanMesh(CubeObj("Right femur", {10, 20, 30}, 5, false));
    EXPECT_EQ(mesh.name, "Right femur");
    ASSERT_EQ(mesh.corners.size(), 8u);
    EXPECT_EQ(mesh.corners[7], Vec3(15, 25, 35));
    ASSERT_EQ(mesh.triangles.size(), 36u);
    EXPECT_EQ(*std::ranges::max_element(mesh.triangles), 7u);
    EXPECT_TRUE(ParseScanMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n").name.empty());
}

TEST(ScannedBody, TheScansAxesBecomeOursFromTheSolesAndTheHeels) {
    // The heels are the back of what lies within 50 mm of the soles, not of the head or the buttocks above.
    ScanMesh feet{.corners = {{-50, -90, -77}, {-50, -24, -40}, {-60, -30, -20}}};
    ScanMesh head{.corners = {{0, 80, 1500}}};
    const ScanOrigin origin = FindScanOrigin(std::vector{feet, head});
    EXPECT_EQ(origin.soles, -77);
    EXPECT_EQ(origin.heels, -24);
    // Right side at -X on both; the scan's Z up is our Y, its -Y forward our -Z; millimetres become metres.
    EXPECT_EQ(ScanToWorld({-200, -124, 1423}, origin), Vec3(-0.2f, 1.5f, -0.1f));
    EXPECT_EQ(ScanToWorld({0, -24, -77}, origin), Vec3(0));
}

TEST(ScannedBody, AMeshTakesTheLayerTheTablesGiveItsNameElseOneByItsWords) {
    const NamedLayers named{{"humerus", {LayerCode::Bone}},
                            {"biceps brachii", {LayerCode::MiddleMuscle}},
                            {"liver", {LayerCode::Organ, LayerCode::Digestive}}};
    struct Case {
        std::string_view name;
        std::optional<LayerCode> layer;
    };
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
        EXPECT_EQ(layers.empty() ? std::nullopt : std::optional(layers.front()), c.layer);
    }
    EXPECT_EQ(ScanLayersOf("Liver", named).size(), 2u);
    EXPECT_EQ(
        ScanLayersOf("Medial head of right gastrocnemius", {{"medial head of gastrocnemius", {LayerCode::Muscle}}}),
        std::vector{LayerCode::Muscle});
    EXPECT_EQ(MeshNameKey("  Left Humerus "), "humerus");
    EXPECT_EQ(MeshNameKey("Medial head of right  gastrocnemius"), "medial head of gastrocnemius");
    EXPECT_EQ(SideOfMeshName("Medial head of right gastrocnemius"), content::BodySide::Right);
    EXPECT_EQ(SideOfMeshName("Left ventricle"), content::BodySide::Left);
    EXPECT_EQ(SideOfMeshName("Leftover"), content::BodySide::Midline);
}

TEST(ScannedBody, AnArchiveBecomesPartsStandingOnTheSolesAndLitFromOutside) {
    TemporaryFolder folder;
    const std::filesystem::path archive = folder / "scan.zip";
    {
        const std::string files[] = {CubeObj("Right femur", {-100, 0, 400}, 50, false),
                                     CubeObj("Heel", {0, 50, -77}, 20, true), "# English name : Nothing\n",
                                     CubeObj("Twig", {0, 0, 500}, 0.5f, false)};
        int failure = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
        ASSERT_NE(zip, nullptr);
        for (int index = 0; index < 4; ++index) {
            zip_source_t* source = zip_source_buffer(zip, files[index].data(), files[index].size(), 0);
            zip_file_add(zip, fmt::format("scan/FJ{}.obj", index).c_str(), source, 0);
        }
        zip_file_add(zip, "scan/readme.txt", zip_source_buffer(zip, "not a mesh", 10, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    const NamedLayers named{{"femur", {LayerCode::Bone}}, {"heel", {LayerCode::Fascia}}};
    std::vector<BodyPart> parts = ReadScannedBody(archive, named);
    ASSERT_EQ(parts.size(), 3u) << "a file without triangles is left out";
    std::ranges::sort(parts, {}, &BodyPart::name);

    const Bounds femur = parts[1].mesh->LocalBounds(), heel = parts[0].mesh->LocalBounds();
    EXPECT_NEAR(heel.min.y, 0, 1e-6f);
    EXPECT_NEAR(heel.max.z, 0, 1e-6f);
    EXPECT_NEAR(femur.Center().y, (400 + 97) / 1000.0f, 1e-5f);
    EXPECT_NEAR(femur.Center().x, -0.1f, 1e-6f);
    EXPECT_NEAR(femur.Center().z, -0.07f, 1e-6f);
    EXPECT_EQ(parts[1].layer, LayerCode::Bone);
    EXPECT_EQ(parts[1].color, content::LayerColor(std::vector{LayerCode::Bone}));

    // The cubes face out, the one wound inside out and the millimetre one too: every normal, and the cross product of
    // every triangle that the renderer takes for its front, point away from the middle.
    for (const BodyPart& part : parts) {
        SCOPED_TRACE(part.name);
        const Vec3 middle = part.mesh->LocalBounds().Center();
        const std::vector<Vertex>& vertices = part.mesh->Vertices();
        for (const Vertex& vertex : vertices)
            EXPECT_GT(glm::dot(vertex.Normal(), vertex.position - middle), 0);
        const std::vector<std::uint32_t>& triangles = part.mesh->Levels().front().indices;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3 a = vertices[triangles[t]].position, b = vertices[triangles[t + 1]].position,
                       c = vertices[triangles[t + 2]].position;
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle), 0);
        }
    }
}

TEST(ScannedBody, AnArchiveThatIsMissingIsRefused) {
    EXPECT_THROW(ReadScannedBody("/nonexistent/scan.zip", {}), std::runtime_error);
}

} // namespace
} // namespace soma::pictures

/*
 * Follows a scan from the text of one OBJ file to meshes in the world, and then to the lookup of a
 * mesh by a structure's name and side. The first tests check the parser and the change of axes
 * alone, with numbers worked out by hand. The later ones write small archives into a temporary
 * folder and read them whole, where the origin comes from all the meshes together, so moving one
 * cube can shift the expected place of the others.
 */
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/tools/content/scanned/scan_fixture.h"
#include "tools/content/scanned/mesh_names.h"
#include "tools/content/scanned/scan_archive.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

using testing::HasSubstr;

TEST(ScanArchive, AMeshReadsWithItsNameCornersAndTriangles) {
    // Corner 7 has all three of its bits set, so it lies at the centre plus 5 on each axis. Six
    // faces of two triangles give 36 indices, and since OBJ counts corners from 1 and the mesh
    // from 0, the highest is 7.
    const ScanMesh mesh = ParseScanMesh(CubeObj("Right femur", {10, 20, 30}, 5));
    EXPECT_EQ(mesh.name, "Right femur");
    ASSERT_EQ(mesh.corners.size(), 8u);
    EXPECT_EQ(mesh.corners[7], Vec3(15, 25, 35));
    ASSERT_EQ(mesh.triangles.size(), 36u);
    EXPECT_EQ(*std::ranges::max_element(mesh.triangles), 7u);
    EXPECT_TRUE(ParseScanMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n").name.empty());
    EXPECT_THROW(ParseScanMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"), std::runtime_error);
}

TEST(ScanArchive, TheScansAxesBecomeOursFromTheSolesAndTheHeels) {
    // The heels are the back of what lies within 50 mm of the soles, not of the head or the buttocks above.
    ScanMesh feet{.corners = {{-50, -90, -77}, {-50, -24, -40}, {-60, -30, -20}}};
    ScanMesh head{.corners = {{0, 80, 1500}}};
    // The lowest z is -77, so the band of the heels ends at -27. The feet's corners at -77 and -40
    // lie within it, and the larger y of the two is -24; the head's 80 would win if height were
    // ignored.
    const ScanOrigin origin = FindScanOrigin(std::vector{feet, head});
    EXPECT_EQ(origin.soles, -77);
    EXPECT_EQ(origin.heels, -24);
    // Right side at -X on both; the scan's Z up is our Y, its -Y forward our -Z; millimetres become metres.
    EXPECT_EQ(ScanToWorld({-200, -124, 1423}, origin), Vec3(-0.2f, 1.5f, -0.1f));
    EXPECT_EQ(ScanToWorld({0, -24, -77}, origin), Vec3(0));
}

TEST(ScanArchive, ReadsEveryMeshInTheWorldFacingOut) {
    TemporaryFolder folder;
    // The paths are out of order here, so the order of the result cannot come from that of the
    // entries.
    WriteZip(folder / "scan.zip", {{"scan/FJ3.obj", CubeObj("Twig", {0, 0, 500}, 0.5f)},
                                   {"scan/FJ1.obj", CubeObj("Right femur", {-100, 0, 400}, 50)},
                                   {"scan/FJ2.obj", CubeObj("Heel", {0, 50, -77}, 20, true)},
                                   {"scan/FJ4.obj", "# English name : Nothing\n"},
                                   {"scan/readme.txt", "not a mesh"}});
    std::vector<ScanMesh> meshes = ReadScanArchive(folder / "scan.zip", 2);
    ASSERT_EQ(meshes.size(), 4u) << "every OBJ file, in the order of the paths";
    EXPECT_EQ(meshes[0].file, "scan/FJ1.obj");
    EXPECT_EQ(meshes[0].name, "Right femur");
    EXPECT_TRUE(meshes[3].triangles.empty());

    // The box starts from the first corner, so the mesh must have one; the fourth mesh here has
    // none.
    const auto bounds = [](const ScanMesh& mesh) {
        Bounds box{mesh.corners.front(), mesh.corners.front()};
        for (const Vec3& corner : mesh.corners)
            box.Encapsulate(corner);
        return box;
    };
    // The heel cube reaches down to -77 - 20 = -97 and back to 50 + 20 = 70, which sets the
    // origin. The femur's centre thus rises to 400 + 97 = 497 mm and lies 70 mm in front of the
    // heels.
    const Bounds femur = bounds(meshes[0]), heel = bounds(meshes[1]);
    EXPECT_NEAR(heel.min.y, 0, 1e-6f);
    EXPECT_NEAR(heel.max.z, 0, 1e-6f);
    EXPECT_NEAR(femur.Center().y, (400 + 97) / 1000.0f, 1e-5f);
    EXPECT_NEAR(femur.Center().x, -0.1f, 1e-6f);
    EXPECT_NEAR(femur.Center().z, -0.07f, 1e-6f);

    // The cubes face out, the one wound inside out and the millimetre one too: every normal, and the cross product of
    // every triangle that the renderer takes for its front, point away from the middle.
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(meshes[index].name);
        const Vec3 middle = bounds(meshes[index]).Center();
        for (const Vertex& vertex : VerticesOf(meshes[index]))
            EXPECT_GT(glm::dot(vertex.Normal(), vertex.position - middle), 0);
        const std::vector<Vec3>& corners = meshes[index].corners;
        const std::vector<std::uint32_t>& triangles = meshes[index].triangles;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3 a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
            // Only the sign is compared, since the size shrinks with the cube of the side: for the
            // twig of 1 mm the product is about 5e-10.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle), 0);
        }
    }
}

TEST(ScanArchive, ADamagedOrMissingArchiveIsRefusedWithTheReason) {
    TemporaryFolder folder;
    files::Replace(folder / "text.zip", "not an archive");
    WriteZip(folder / "empty.zip", {{"readme.txt", "no meshes"}});
    // The face names corners 2 and 3 of a mesh that has one, and the reason must say which entry
    // is at fault.
    WriteZip(folder / "odd.zip", {{"scan/FJ1.obj", "v 0 0 0\nf 1 2 3\n"}});
    // A mesh of many repeated lines compresses well; a byte changed in the middle of its compressed data breaks its
    // checksum.
    std::string large = CubeObj("Liver", {0, 0, 1000}, 80);
    for (int copy = 0; copy < 200; ++copy)
        large += fmt::format("v {} 0 0\n", copy);
    WriteZip(folder / "damaged.zip", {{"scan/FJ1.obj", large}});
    std::string damaged = *files::Read(folder / "damaged.zip");
    // A zip keeps its directory at the end, so a change a third of the way in leaves the archive
    // able to open. The fault shows when the entry is read, and the reason can name its path.
    damaged[damaged.size() / 3] ^= 0x55;
    files::Replace(folder / "damaged.zip", damaged);

    const std::pair<const char*, const char*> cases[] = {
        {"missing.zip", "cannot be opened"}, {"text.zip", "cannot be opened"}, {"empty.zip", "holds no OBJ files"},
        {"odd.zip", "scan/FJ1.obj"},         {"damaged.zip", "scan/FJ1.obj"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        try {
            ReadScanArchive(folder / file);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason));
        }
    }
}

TEST(MeshNames, ANameWithoutItsSideMeansTheStructuresSideAndTheMidline) {
    // The key drops the side wherever it stands, lowers the case and closes up the spaces. A side
    // counts only as a whole word, so "Leftover" has none.
    EXPECT_EQ(MeshNameKey("  Left Humerus "), "humerus");
    EXPECT_EQ(MeshNameKey("Medial head of right  gastrocnemius"), "medial head of gastrocnemius");
    EXPECT_EQ(SideOfMeshName("Medial head of right gastrocnemius"), BodySide::Right);
    EXPECT_EQ(SideOfMeshName("Left ventricle"), BodySide::Left);
    EXPECT_EQ(SideOfMeshName("Leftover"), BodySide::Midline);

    const std::vector<std::string> names{
        "Right humerus", "Left humerus", "Left ventricle", "Liver", "Medial head of left gastrocnemius", ""};
    const MeshNames index(names);
    struct Case {
        std::string_view written;
        BodySide side;
        std::vector<std::size_t> found;
    };
    // The numbers are positions in names. A mesh without a side serves a structure of either side,
    // as the liver does, but a mesh of one side is not found for the other or for the midline
    // unless the written name gives that side itself.
    const Case cases[] = {
        {"Humerus", BodySide::Right, {0}},
        {"humerus", BodySide::Left, {1}},
        {"Humerus", BodySide::Midline, {}},
        {"Left ventricle", BodySide::Midline, {2}}, // Written with its side, it is taken as it stands.
        {"Left Humerus", BodySide::Right, {1}},
        {"Liver", BodySide::Midline, {3}},
        {"LIVER", BodySide::Right, {3}},
        {"Medial head of gastrocnemius", BodySide::Left, {4}},
        {"Medial head of gastrocnemius", BodySide::Right, {}},
        {"", BodySide::Midline, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.Find(c.written, c.side), c.found) << c.written;
}

} // namespace
} // namespace soma::content

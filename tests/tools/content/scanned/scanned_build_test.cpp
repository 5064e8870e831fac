#include "content/catalogues/content_tables.h"
#include "engine/io/files.h"
#include "engine/packages/catalogue.h"
#include "tests/support/ball.h"
#include "tests/support/folders.h"
#include "tests/tools/content/scanned/scan_fixture.h"
#include "tests/tools/content/test_surfaces.h"
#include "tools/content/content_build.h"
#include "tools/content/scanned/scanned_body.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

namespace fs = std::filesystem;

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

BuildOptions ScannedOptions(const fs::path& output, const fs::path& scan) {
    return {.data = SourceFolder() / "tests/data/body",
            .output = output,
            .surfaces = [] { return std::make_unique<TestSurfaces>(); },
            .scan = scan,
            .speech = false};
}

// The small body's scan: a heel that sets the soles and heels at the scan's origin, both humeri, the liver, the
// aortic valve and one mesh of both bicipites, which the tables name, a muscle that they do not, and a mesh without a
// name. The scan's (x, y, z) is
// then our (x, z, y) in millimetres.
std::vector<std::pair<std::string, std::string>> SmallScan() {
    return {{"scan/FJ1.obj", CubeObj("Right calcaneus", {-80, -10, 10}, 10)},
            {"scan/FJ2.obj", CubeObj("Right humerus", {-185, -15, 1285}, 20)},
            {"scan/FJ3.obj", CubeObj("Left humerus", {185, -15, 1285}, 20, true)},
            {"scan/FJ4.obj", CubeObj("Liver", {-60, -40, 1100}, 60)},
            {"scan/FJ5.obj", CubeObj("Aortic valve", {0, -60, 1280}, 8)},
            {"scan/FJ6.obj", CubeObj("Right gracilis", {-60, 0, 600}, 15)},
            {"scan/FJ8.obj", CubesObj("Biceps brachii", std::vector<Vec3>{{-190, 10, 1200}, {190, 10, 1200}}, 15)},
            {"scan/FJ7.obj", "# no name\nv 0 0 500\nv 1 0 500\nv 0 1 500\nf 1 2 3\n"}};
}

template <class Record>
Record Table(const fs::path& folder, std::string_view path) {
    return ParseJson<Record>(files::Read(folder / path).value_or("")).value();
}

std::map<std::string, std::shared_ptr<const Mesh>> Models(const fs::path& content) {
    std::map<std::string, std::shared_ptr<const Mesh>> models;
    const auto catalogue = Table<PackageCatalogue>(content / "packages", kCatalogueFileName);
    for (const PackageEntry& package : catalogue.packages)
        if (package.file.ends_with(".glb"))
            for (ModelPart& part : ReadModel(*files::Read(content / "packages" / package.file)))
                models[part.name] = part.mesh;
    return models;
}

std::set<std::string> Names(const fs::path& content) {
    std::set<std::string> names;
    for (const NamesEntry& entry : Table<NamesFile>(content, kNamesTablePath).entries)
        names.insert(entry.name);
    return names;
}

TEST(ScannedBuild, TheScanTakesThePlaceOfTheShapesThatNameItsMeshes) {
    TemporaryFolder folder;
    WriteZip(folder / "scan.zip", SmallScan());
    const BuildResult result = BuildContent(ScannedOptions(folder / "content", folder / "scan.zip"));
    ASSERT_THAT(result.faults, IsEmpty());
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    const fs::path content = folder / "content";
    const auto models = Models(content);

    // Each humerus is its side's cube, and the liver the midline one; the heart, which the scan lacks, its shape.
    const Bounds right = models.at("Humerus (r)")->LocalBounds(), left = models.at("Humerus (l)")->LocalBounds();
    EXPECT_NEAR(glm::distance(right.min, Vec3(-0.205f, 1.265f, -0.035f)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(left.max, Vec3(0.205f, 1.305f, 0.005f)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(models.at("Hepar")->LocalBounds().Center(), Vec3(-0.06f, 1.1f, -0.04f)), 0, 1e-5f);
    // Each biceps takes its own half of the one mesh of both.
    EXPECT_NEAR(
        glm::distance(models.at("Musculus biceps brachii (r)")->LocalBounds().Center(), Vec3(-0.19f, 1.2f, 0.01f)), 0,
        1e-5f);
    EXPECT_NEAR(
        glm::distance(models.at("Musculus biceps brachii (l)")->LocalBounds().Center(), Vec3(0.19f, 1.2f, 0.01f)), 0,
        1e-5f);
    const Bounds heart = models.at("Cor")->LocalBounds();
    EXPECT_NEAR(glm::distance(heart.Center(), TestSurfaces::World({-30, 1270, 60}, BodySide::Midline)), 0, 0.002f);
    EXPECT_NEAR(heart.Extents().y, 0.05f, 0.001f);

    // The valve, which only the scan holds, joins the body with its relation; the heel and the gracilis, which no
    // structure names, are listed with the mesh that has no name.
    EXPECT_TRUE(models.contains("Valva aortae"));
    EXPECT_THAT(Names(content), Contains("Valva aortae"));
    EXPECT_THAT(*files::Read(content / kRelationTablePath), HasSubstr("Valva aortae"));
    EXPECT_EQ(*files::Read(content / kUnplacedFileName), result.unplaced);
    EXPECT_THAT(result.unplaced, HasSubstr("5 of the 7 named meshes of the scan belong to a structure (71.4 %)"));
    EXPECT_THAT(result.unplaced, HasSubstr("FJ1.obj       Right calcaneus\nFJ6.obj       Right gracilis\n"));
    EXPECT_THAT(result.unplaced, HasSubstr("# The meshes without a name:\nFJ7.obj\n"));
    // The diaphragm's mesh, which the scan lacks, is named with its structure.
    EXPECT_THAT(result.unplaced, HasSubstr("name no mesh of the scan:\nDiaphragma: Diaphragm\n"));
    EXPECT_THAT(result.unplaced, Not(HasSubstr("humerus")));

    // The landmark of the head of the humerus lies on the top of the scanned bone, pointing up out of it.
    const auto labels = Table<LabelsFile>(content, kLabelTablePath);
    const auto head = std::ranges::find_if(labels.entries, [](const LabelEntry& entry) {
        return entry.label == "Caput humeri" && entry.partName == "Humerus (r)";
    });
    ASSERT_NE(head, labels.entries.end());
    EXPECT_NEAR(glm::distance(head->position.ToVector(), Vec3(-0.17f, 1.305f, -0.02f)), 0, 1e-5f);
    EXPECT_GT(head->secondPoint.ToVector().y, head->position.ToVector().y);

    // Every model and the folder carry the scan's credit.
    for (const PackageEntry& package : Table<PackageCatalogue>(content / "packages", kCatalogueFileName).packages)
        if (package.file.ends_with(".glb"))
            EXPECT_THAT(*files::Read(content / "packages" / package.file), HasSubstr(kScanCredit)) << package.file;
    EXPECT_THAT(*files::Read(content / kCreditFileName), HasSubstr(kScanCredit));
}

TEST(ScannedBuild, TheBuiltInBodyLeavesOutWhatOnlyTheScanHolds) {
    TemporaryFolder folder;
    ASSERT_EQ(BuildContent(ScannedOptions(folder / "content", {})).outcome, BuildOutcome::Built);
    const fs::path content = folder / "content";
    EXPECT_THAT(Names(content), Not(Contains("Valva aortae")));
    EXPECT_THAT(Names(content), Contains("Humerus (r)"));
    EXPECT_THAT(*files::Read(content / kRelationTablePath), Not(HasSubstr("Valva")));
    EXPECT_THAT(*files::Read(content / kViewerCataloguePath), Not(HasSubstr("Valva")));
    EXPECT_FALSE(fs::exists(content / kUnplacedFileName));
    EXPECT_FALSE(fs::exists(content / kCreditFileName));
    for (const PackageEntry& package : Table<PackageCatalogue>(content / "packages", kCatalogueFileName).packages)
        EXPECT_THAT(*files::Read(content / "packages" / package.file), Not(HasSubstr("BodyParts3D")));
}

TEST(ScannedBuild, TheSameScanGivesTheSameBytesAndAChangedOneBuildsAgain) {
    TemporaryFolder folder;
    WriteZip(folder / "scan.zip", SmallScan());
    const fs::path output = folder / "build/content";
    ASSERT_EQ(BuildContent(ScannedOptions(output, folder / "scan.zip")).outcome, BuildOutcome::Built);
    ASSERT_EQ(BuildContent(ScannedOptions(folder / "again", folder / "scan.zip")).outcome, BuildOutcome::Built);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(output))
        if (entry.is_regular_file())
            EXPECT_TRUE(files::Read(entry.path()) ==
                        files::Read(folder / "again" / entry.path().lexically_relative(output)))
                << entry.path();

    files::Replace(output / "untouched", "");
    EXPECT_EQ(BuildContent(ScannedOptions(output, folder / "scan.zip")).outcome, BuildOutcome::UpToDate);
    // The built-in body is other content.
    EXPECT_EQ(BuildContent(ScannedOptions(output, {})).outcome, BuildOutcome::Built);
    EXPECT_FALSE(fs::exists(output / "untouched"));

    // A damaged archive leaves the content as it was, and nothing beside it.
    const std::string names = *files::Read(output / kNamesTablePath);
    files::Replace(folder / "broken.zip", files::Read(folder / "scan.zip")->substr(0, 300));
    EXPECT_THROW(BuildContent(ScannedOptions(output, folder / "broken.zip")), std::runtime_error);
    EXPECT_THROW(BuildContent(ScannedOptions(output, folder / "missing.zip")), std::runtime_error);
    EXPECT_EQ(files::Read(output / kNamesTablePath), names);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "build"), fs::directory_iterator()), 1);

    // A scan with the liver lower and without the valve, which has no shape to stand in for it.
    auto other = SmallScan();
    other[3].second = CubeObj("Liver", {-60, -40, 1000}, 60);
    other.erase(other.begin() + 4);
    WriteZip(folder / "scan.zip", other);
    BuildOptions options = ScannedOptions(output, folder / "scan.zip");
    std::vector<std::string> lines;
    options.progress = [&](std::string_view line) { lines.emplace_back(line); };
    ASSERT_EQ(BuildContent(options).outcome, BuildOutcome::Built);
    EXPECT_NEAR(Models(output).at("Hepar")->LocalBounds().Center().y, 1.0f, 1e-5f);
    EXPECT_THAT(Names(output), Not(Contains("Valva aortae")));
    EXPECT_THAT(lines, Contains(HasSubstr("left out, since the scan holds none of their meshes: Valva aortae")));
}

TEST(ScannedSurface, TheFinestLevelStraysUnderAPixelAndTheOthersFollow) {
    // A ball of 5 cm as finely made as a scan, in two pieces that become one surface.
    const auto ball = Ball({0, 1, 0}, 0.05f, 120);
    ScanMesh half{.corners = {}, .triangles = ball->Levels().front().indices};
    for (const Vertex& vertex : ball->Vertices())
        half.corners.push_back(vertex.position);
    ScanMesh other = half;
    for (Vec3& corner : other.corners)
        corner.x += 0.2f;
    const ScanMesh* parts[] = {&half, &other};
    const std::shared_ptr<const Mesh> surface = ScannedSurface(parts);
    ASSERT_NE(surface, nullptr);

    const std::vector<MeshLevel>& levels = surface->Levels();
    ASSERT_GT(levels.size(), 3u);
    EXPECT_LE(levels.back().indices.size(), levels.front().indices.size() / 10);
    EXPECT_LT(levels.front().indices.size() * 10, 2 * half.triangles.size()) << "far fewer triangles than the scan";
    EXPECT_NEAR(surface->LocalBounds().max.x, ball->LocalBounds().max.x + 0.2f, 0.002f);
    for (std::size_t level = 1; level < levels.size(); ++level) {
        EXPECT_LT(levels[level].indices.size(), levels[level - 1].indices.size());
        EXPECT_GE(levels[level].error, levels[level - 1].error);
        // Where a moving picture of the body takes its levels, each strays at most half as far again as the one
        // before, so that the one taken under a pixel is never much finer than the pixel asks.
        if (levels[level - 1].error >= 0.002f && levels[level].error <= 0.016f)
            EXPECT_LE(levels[level].error, 1.5f * levels[level - 1].error) << level;
    }
    // Every triangle of the finest level lies within 2 mm, a pixel of the whole body, of the ball it was made of, and
    // faces out.
    const std::vector<Vertex>& vertices = surface->Vertices();
    const std::vector<std::uint32_t>& finest = levels.front().indices;
    for (std::size_t t = 0; t < finest.size(); t += 3) {
        const Vec3 a = vertices[finest[t]].position, b = vertices[finest[t + 1]].position,
                   c = vertices[finest[t + 2]].position;
        const Vec3 middle = (a + b + c) / 3.0f;
        const Vec3 centre = middle.x > 0.1f ? Vec3(0.2f, 1, 0) : Vec3(0, 1, 0);
        EXPECT_LT(0.05f - glm::distance(middle, centre), 0.002f) << t;
        EXPECT_GT(glm::dot(vertices[finest[t]].Normal(), a - centre), 0);
    }
    EXPECT_EQ(ScannedSurface({}), nullptr);
}

} // namespace
} // namespace soma::content

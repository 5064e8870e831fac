#include "tests/support/geometry_matchers.h"
#include "tools/content/shapes/shape.h"

#include <fmt/format.h>

#include <cstring>
#include <numeric>

namespace soma::content {
namespace {

class Surface : public testing::Test {
protected:
    Surface() {
        points.Define("bone.top", "(100, 900, 50)");
        points.Define("bone.bottom", "(100, 500, 50)");
        points.Define("ball", "(100, 1000, 50)");
    }

    std::vector<Primitive> Shape(std::initializer_list<std::string_view> lines) const {
        std::vector<Primitive> primitives;
        for (const std::string_view line : lines)
            primitives.push_back(ParseShape(line, points));
        return primitives;
    }

    PointTable points;
};

// Every edge is shared by exactly two triangles, which run opposite ways along it.
void ExpectClosed(const SurfaceMesh& mesh) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{mesh.indices[i + k], mesh.indices[i + (k + 1) % 3]}];
    int unmatched = 0;
    for (const auto& [edge, count] : edges)
        unmatched += count != 1 || !edges.contains({edge.second, edge.first});
    EXPECT_EQ(unmatched, 0) << "of " << edges.size() << " edges";
}

// The share of triangles whose clockwise normal points away from the centre, and of vertex normals that do.
std::pair<float, float> OutwardShare(const SurfaceMesh& mesh, Vec3 center) {
    int triangles = 0, normals = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        triangles += glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center) > 0;
    }
    for (const Vertex& vertex : mesh.vertices)
        normals += glm::dot(vertex.Normal(), Normalized(vertex.position - center)) > 0.9f;
    return {static_cast<float>(triangles) / (mesh.indices.size() / 3),
            static_cast<float>(normals) / mesh.vertices.size()};
}

TEST_F(Surface, ABallIsClosedOnItsRadiusWoundClockwiseFromOutsideWithSmoothNormals) {
    for (const BodySide side : {BodySide::Right, BodySide::Left}) {
        const SurfaceMesh mesh = BuildSurface(Shape({"ellipsoid ball 20 20 20"}), side, nullptr);
        const Vec3 center = ToWorld({100, 1000, 50}, side);
        ASSERT_GT(mesh.indices.size(), 1000u);
        for (const Vertex& vertex : mesh.vertices)
            ASSERT_NEAR(glm::distance(vertex.position, center), 0.020f, 0.0002f);
        EXPECT_EQ(OutwardShare(mesh, center), std::make_pair(1.0f, 1.0f));
        ExpectClosed(mesh);
    }
}

TEST_F(Surface, TheSameShapeGivesTheSameBytesAndTheLeftSideIsTheMirrorImage) {
    const auto shape = Shape({"capsule bone.top bone.bottom 12 8", "ellipsoid bone.top 25 20 22",
                              "cut ellipsoid bone.top + (0, 0, 20) 10 10 10"});
    const SurfaceMesh right = BuildSurface(shape, BodySide::Right, nullptr);
    const SurfaceMesh again = BuildSurface(shape, BodySide::Right, nullptr);
    ASSERT_EQ(right.vertices.size(), again.vertices.size());
    ASSERT_EQ(right.indices, again.indices);
    EXPECT_EQ(std::memcmp(right.vertices.data(), again.vertices.data(), right.vertices.size() * sizeof(Vertex)), 0);

    const SurfaceMesh left = BuildSurface(shape, BodySide::Left, nullptr);
    ASSERT_EQ(left.vertices.size(), right.vertices.size());
    for (std::size_t i = 0; i < left.vertices.size(); ++i) {
        ASSERT_EQ(left.vertices[i].position, right.vertices[i].position * Vec3(-1, 1, 1));
        ASSERT_THAT(left.vertices[i].Normal(), IsNear(right.vertices[i].Normal() * Vec3(-1, 1, 1), 1e-5f));
    }
    EXPECT_EQ(OutwardShare(left, ToWorld({100, 700, 50}, BodySide::Left)),
              OutwardShare(right, ToWorld({100, 700, 50}, BodySide::Right)));
    EXPECT_GT(OutwardShare(left, ToWorld({100, 700, 50}, BodySide::Left)).first, 0.85f);
}

TEST_F(Surface, PrimitivesKeepTheirSizes) {
    struct Case {
        std::string_view line;
        Vec3 size; // mm, in lat, sup and ant.
    };
    const Case cases[] = {
        {"capsule bone.top bone.bottom 10", {20, 420, 20}},
        {"capsule bone.top bone.bottom 14 6", {28, 420, 28}},
        {"ellipsoid ball 10 30 20", {20, 60, 40}},
        {"ellipsoid ball 10 30 5 along (0, 0, 0) (100, 0, 0)", {60, 20, 10}},
        {"box ball 10 30 20 r=3", {20, 60, 40}},
        {"tube bone.bottom lerp(bone.bottom, bone.top, 0.5) + (30, 0, 0) bone.top 4", {~0, 408, 8}},
        // A sheet's rim is rounded with half its thickness; a bulge rises in its middle, away from the trunk's axis.
        {"sheet (0, 500, 0) (100, 500, 0) (100, 600, 0) (0, 600, 0) 4", {104, 104, 4}},
        {"sheet (0, 500, 200) (100, 500, 200) (100, 600, 200) (0, 600, 200) 4 bulge=20", {104, 104, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SurfaceMesh mesh = BuildSurface(Shape({c.line}), BodySide::Right, nullptr);
        Bounds box{Vec3(1e3f), Vec3(-1e3f)};
        for (const Vertex& vertex : mesh.vertices)
            box.Encapsulate(vertex.position);
        const Vec3 size = box.Size() * 1000.0f;
        if (c.size.x > 0)
            EXPECT_NEAR(size.x, c.size.x, 0.6f);
        else
            EXPECT_GT(size.x, 30); // The tube bends out through its middle place.
        EXPECT_NEAR(size.y, c.size.y, 0.6f);
        EXPECT_NEAR(size.z, c.size.z, 0.6f);
    }
    // In front of the trunk's axis, a bulge comes forward.
    float front = 0;
    for (const Vertex& vertex :
         BuildSurface(Shape({"sheet (0, 500, 200) (100, 500, 200) (100, 600, 200) (0, 600, 200) 4 bulge=20"}),
                      BodySide::Right, nullptr)
             .vertices)
        front = std::min(front, vertex.position.z);
    EXPECT_NEAR(front, -0.222f, 0.0006f);
}

// How many pieces a mesh falls into, counting vertices joined by a triangle as one piece.
std::size_t PiecesOf(const SurfaceMesh& mesh) {
    std::vector<std::uint32_t> parent(mesh.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
        for (int k = 1; k < 3; ++k)
            parent[root(mesh.indices[i + k])] = root(mesh.indices[i]);
    std::size_t pieces = 0;
    for (std::uint32_t i = 0; i < parent.size(); ++i)
        pieces += root(i) == i;
    return pieces;
}

TEST_F(Surface, ALongThinNerveMeshesWholeAlongItsLength) {
    // 1.2 mm thick and 60 or 80 cm long: cells sized by its length alone would be thicker than the nerve.
    for (const float length : {600.0f, 800.0f}) {
        SCOPED_TRACE(length);
        const SurfaceMesh nerve = BuildSurface(
            Shape({fmt::format("tube (0, 100, 0) (30, {}, 10) (0, {}, 0) 0.6", 100 + length / 2, 100 + length)}),
            BodySide::Right, nullptr);
        ASSERT_FALSE(nerve.indices.empty());
        EXPECT_EQ(PiecesOf(nerve), 1u);
        ExpectClosed(nerve);
        Bounds box{Vec3(1e3f), Vec3(-1e3f)};
        for (const Vertex& vertex : nerve.vertices)
            box.Encapsulate(vertex.position);
        EXPECT_NEAR(box.Size().y * 1000, length + 1.2f, 1);
    }
}

TEST_F(Surface, AStraightTubeIsRoundAllAlongItsLength) {
    // A shaft 30 mm thick and 40 cm long, laid as a chain of short pieces; where two of them overlap, a point inside
    // lies deeper in one than in the other, and the shallower one would pull the surface in there.
    const SurfaceMesh shaft = BuildSurface(
        Shape({"tube (0, 300, 0) (0, 400, 0) (0, 500, 0) (0, 600, 0) (0, 700, 0) 15"}), BodySide::Right, nullptr);
    ASSERT_FALSE(shaft.indices.empty());
    float least = 1e9f, most = 0;
    for (const Vertex& vertex : shaft.vertices) {
        const float height = vertex.position.y * 1000;
        if (height < 320 || height > 680)
            continue;
        const float radius = glm::length(Vec2(vertex.position.x, vertex.position.z)) * 1000;
        least = std::min(least, radius);
        most = std::max(most, radius);
    }
    EXPECT_GT(least, 14.7f);
    EXPECT_LT(most, 15.3f);
}

// The frontmost point of a mesh (least z) within a few millimetres of a place on the body's right side, in mm forward.
float FrontmostNear(const SurfaceMesh& mesh, Vec3 place, float within) {
    const Vec3 world = ToWorld(place, BodySide::Right);
    float front = -1e9f;
    for (const Vertex& vertex : mesh.vertices)
        if (glm::length(Vec2(vertex.position.x - world.x, vertex.position.y - world.y)) < within * 0.001f)
            front = std::max(front, -vertex.position.z * 1000);
    return front;
}

TEST_F(Surface, AGridSheetRunsSmoothlyThroughItsPlacesAndThinsToItsEdge) {
    // Three rows of three places, flat but for the middle one, 20 mm forward.
    const auto grid = [&](std::string_view options) {
        return BuildSurface(Shape({fmt::format("sheet (0, 500, 0) (50, 500, 0) (100, 500, 0) "
                                               "(0, 550, 0) (50, 550, 20) (100, 550, 0) "
                                               "(0, 600, 0) (50, 600, 0) (100, 600, 0) 4 across=3 {}",
                                               options)}),
                            BodySide::Right, nullptr);
    };
    const SurfaceMesh even = grid("");
    EXPECT_NEAR(FrontmostNear(even, {50, 550, 0}, 2), 22, 0.6f);
    // A curve through the places, not a crease: a quarter of the way out, the sheet is still well forward, more than
    // the 10 mm that straight lines from the raised place would give, and no place is overshot far.
    EXPECT_GT(FrontmostNear(even, {25, 550, 0}, 2), 2 + 11.5f);
    EXPECT_LT(FrontmostNear(even, {25, 550, 0}, 2), 2 + 16);
    EXPECT_NEAR(FrontmostNear(even, {50, 525, 0}, 2), FrontmostNear(even, {25, 550, 0}, 2), 0.6f);
    ExpectClosed(even);

    // A row that ends where it began closes smoothly: a ring through the corners of a diamond rounds out alike
    // between each two of them, where it closes too.
    const SurfaceMesh ring =
        BuildSurface(Shape({"sheet (0, 500, 0) (50, 450, 0) (100, 500, 0) (50, 550, 0) (0, 500, 0) "
                            "(0, 500, 30) (50, 450, 30) (100, 500, 30) (50, 550, 30) (0, 500, 30) "
                            "4 across=5"}),
                     BodySide::Right, nullptr);
    const Vec3 centre = ToWorld({50, 500, 15}, BodySide::Right);
    std::array<float, 4> diagonals{};
    for (const Vertex& vertex : ring.vertices) {
        const Vec2 out(vertex.position.x - centre.x, vertex.position.y - centre.y);
        const float angle = glm::degrees(std::atan2(out.y, out.x));
        for (int k = 0; k < 4; ++k)
            if (std::abs(std::remainder(angle - (45.0f + 90.0f * k), 360.0f)) < 3)
                diagonals[k] = std::max(diagonals[k], glm::length(out) * 1000);
    }
    // Straight sides would reach 35 mm and the rim 2 more.
    for (const float reach : diagonals) {
        EXPECT_GT(reach, 35.4f + 2 + 5);
        EXPECT_NEAR(reach, diagonals[0], 0.6f);
    }

    // With `edge`, the rim thins towards 2 mm and the middle keeps the full 4.
    const SurfaceMesh thinned = grid("edge=2");
    EXPECT_NEAR(FrontmostNear(thinned, {50, 550, 0}, 2), 22, 0.6f);
    EXPECT_LT(FrontmostNear(thinned, {2, 575, 0}, 1), FrontmostNear(even, {2, 575, 0}, 1) - 0.6f);
    EXPECT_NEAR(FrontmostNear(thinned, {50, 575, 0}, 1), FrontmostNear(even, {50, 575, 0}, 1), 0.2f);
}

TEST_F(Surface, ASheetRestsOnTheBumpsBeneathItAndSpansTheHollowBetweenThem) {
    // Two bars 40 mm apart, 8 mm thick, on the front of the body with their fronts at 111 mm; the sheet's corners lie
    // 3 mm in front of their centres, so that it must be lifted where it crosses them, and it faces forward, away from
    // the trunk's axis, so it leaves them by their fronts.
    const std::vector<std::vector<Primitive>> bars{Shape({"capsule (-20, 530, 103) (120, 530, 103) 8"}),
                                                   Shape({"capsule (-20, 570, 103) (120, 570, 103) 8"})};
    const auto field = FieldOf(bars, {BodySide::Right, BodySide::Right});
    const SurfaceMesh sheet =
        BuildSurface(Shape({"sheet (0, 500, 106) (100, 500, 106) (100, 600, 106) (0, 600, 106) 4 lift=1"}),
                     BodySide::Right, field.get());
    ASSERT_FALSE(sheet.indices.empty());
    // On a bar: its front, a millimetre of lift and the sheet's 4 mm, less the sag of the chords between samples.
    const float onBar = FrontmostNear(sheet, {50, 530, 0}, 2);
    EXPECT_NEAR(onBar, 103 + 8 + 1 + 4, 1.5f);
    // Between them the sheet sags little: followed point by point, it would fall back to its corners' 106 + 2 mm.
    const float between = FrontmostNear(sheet, {50, 550, 0}, 2);
    EXPECT_GT(between, onBar - 3);
    EXPECT_LT(between, onBar + 0.5f);
    // Nothing of the sheet lies inside the bars.
    for (const Vertex& vertex : sheet.vertices)
        ASSERT_GT(field->Distance(vertex.position), -0.0012f);
}

TEST_F(Surface, ATubeWithALiftRunsOverTheMuscleBeneathItAndKeepsItsEnds) {
    // A block of muscle 20 mm thick, its front at 110 mm; the vein's places run 4 mm deep in it, its ends outside.
    const std::vector<std::vector<Primitive>> muscle{Shape({"box (100, 700, 100) 30 60 10"})};
    const auto field = FieldOf(muscle, {BodySide::Right});
    const std::string course = "tube (100, 800, 106) (100, 740, 106) (100, 700, 106) (100, 660, 106) (100, 600, 106) 2";
    const SurfaceMesh through = BuildSurface(Shape({course}), BodySide::Right, field.get());
    const SurfaceMesh over = BuildSurface(Shape({course + " lift=1"}), BodySide::Right, field.get());
    ASSERT_FALSE(over.indices.empty());
    ExpectClosed(over);
    // Without the lift the tube keeps its places and stays inside the block; with it, it lies on the block's front, a
    // millimetre off, its 4 mm across.
    EXPECT_NEAR(FrontmostNear(through, {100, 700, 0}, 2), 108, 0.5f);
    EXPECT_NEAR(FrontmostNear(over, {100, 700, 0}, 2), 110 + 1 + 4, 0.8f);
    std::size_t inside = 0;
    for (const Vertex& vertex : over.vertices)
        inside += field->Distance(vertex.position) < -0.0003f;
    EXPECT_LT(inside, over.vertices.size() / 50);
    // Its ends stay where the places put them: the tips of its caps lie 2 mm beyond them, at their depth.
    const auto [lowest, highest] = std::ranges::minmax(over.vertices, {}, [](const Vertex& v) { return v.position.y; });
    EXPECT_NEAR(highest.position.y * 1000, 802, 0.6f);
    EXPECT_NEAR(-highest.position.z * 1000, 106, 1.0f);
    EXPECT_NEAR(lowest.position.y * 1000, 598, 0.6f);
    EXPECT_NEAR(-lowest.position.z * 1000, 106, 1.0f);
    // A tube with no field beneath is left as its places run.
    EXPECT_NEAR(FrontmostNear(BuildSurface(Shape({course + " lift=1"}), BodySide::Right, nullptr), {100, 700, 0}, 2),
                108, 0.5f);
}

// Over the front of a sheet within 20 mm of a centre line running up the body: the largest angle, in degrees, between
// the normals of two vertices that share an edge, and the mean distance of the vertices from that line, in mm.
std::pair<float, float> FrontCreaseAndRadius(const SurfaceMesh& mesh, Vec3 centre) {
    float widest = 0, radius = 0;
    int front = 0;
    const auto forward = [&](std::uint32_t i) {
        const Vec3 at = mesh.vertices[i].position;
        return mesh.vertices[i].Normal().z < -0.5f && std::abs(at.x - centre.x) < 0.02f &&
               std::abs(at.y - centre.y) < 0.02f;
    };
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = mesh.indices[i + k], b = mesh.indices[i + (k + 1) % 3];
            if (forward(a) && forward(b))
                widest = std::max(widest, glm::degrees(std::acos(std::min(
                                              1.0f, glm::dot(mesh.vertices[a].Normal(), mesh.vertices[b].Normal())))));
        }
    for (std::uint32_t i = 0; i < mesh.vertices.size(); ++i)
        if (forward(i)) {
            const Vec3 at = mesh.vertices[i].position;
            radius += glm::length(Vec2(at.x - centre.x, at.z - centre.z)) * 1000;
            ++front;
        }
    return {widest, radius / static_cast<float>(front)};
}

TEST_F(Surface, ASheetThatCurvesInIsSmoothOnItsHollowSide) {
    // Five places on an arc of 60 mm radius round a centre 60 mm in front, so that the sheet's front is hollow; it is
    // 12 mm thick, so its front lies on a radius of 54 mm.
    std::string places;
    for (const float y : {500.0f, 560.0f})
        for (int k = 0; k <= 4; ++k) {
            const float angle = glm::radians(-40.0f + 20.0f * k);
            places += fmt::format("({}, {}, {}) ", 60 * std::sin(angle), y, 60 - 60 * std::cos(angle));
        }
    const SurfaceMesh sheet = BuildSurface(Shape({"sheet " + places + "12 across=5"}), BodySide::Right, nullptr);
    ASSERT_FALSE(sheet.indices.empty());
    ExpectClosed(sheet);
    const auto [crease, radius] = FrontCreaseAndRadius(sheet, ToWorld({0, 530, 60}, BodySide::Right));
    EXPECT_LT(crease, 6);
    EXPECT_NEAR(radius, 54, 0.5f);
}

TEST_F(Surface, BlendsCutsAndKeepsShapeWhatTheLinesBeforeThemMade) {
    const Vec3 top = ToWorld({100, 900, 50}, BodySide::Right);
    const auto nearest = [](const SurfaceMesh& mesh, Vec3 point) {
        float best = 1e9f;
        for (const Vertex& vertex : mesh.vertices)
            best = std::min(best, glm::distance(vertex.position, point));
        return best;
    };
    // Two balls 30 mm apart: a 10 mm blend fills the waist between them, no blend leaves it pinched.
    const Vec3 waist = ToWorld({100, 915, 50}, BodySide::Right) + Vec3(0.012f, 0, 0);
    const SurfaceMesh sharp =
        BuildSurface(Shape({"ellipsoid bone.top 16 16 16 blend=0", "ellipsoid bone.top + (0, 30, 0) 16 16 16 blend=0"}),
                     BodySide::Right, nullptr);
    const SurfaceMesh smooth =
        BuildSurface(Shape({"ellipsoid bone.top 16 16 16", "ellipsoid bone.top + (0, 30, 0) 16 16 16 blend=10"}),
                     BodySide::Right, nullptr);
    EXPECT_GT(nearest(sharp, waist), nearest(smooth, waist) + 0.0005f);

    const SurfaceMesh cut = BuildSurface(
        Shape({"ellipsoid bone.top 20 20 20", "cut capsule bone.top + (0, 0, -40) bone.top + (0, 0, 40) 6 blend=1"}),
        BodySide::Right, nullptr);
    for (const Vertex& vertex : cut.vertices)
        ASSERT_GT(glm::length(Vec2(vertex.position.x - top.x, vertex.position.y - top.y)), 0.0055f);
    ExpectClosed(cut);

    const SurfaceMesh kept =
        BuildSurface(Shape({"ellipsoid bone.top 20 20 20", "keep box bone.top + (0, 20, 0) 30 20 30 blend=0"}),
                     BodySide::Right, nullptr);
    for (const Vertex& vertex : kept.vertices)
        ASSERT_GT(vertex.position.y, top.y - 0.0003f);
    ExpectClosed(kept);

    // A keep trims what came before it; a ball added after it, far outside its box, is meshed whole.
    const SurfaceMesh keptThenAdded =
        BuildSurface(Shape({"ellipsoid bone.top 20 20 20", "keep box bone.top + (0, 20, 0) 30 20 30 blend=0",
                            "ellipsoid bone.bottom 15 15 15"}),
                     BodySide::Right, nullptr);
    const Vec3 bottom = ToWorld({100, 500, 50}, BodySide::Right);
    float lowest = top.y;
    for (const Vertex& vertex : keptThenAdded.vertices)
        lowest = std::min(lowest, vertex.position.y);
    EXPECT_NEAR(lowest, bottom.y - 0.015f, 0.0005f);
    ExpectClosed(keptThenAdded);

    // A shape cut away entirely has no surface, which the caller reports.
    EXPECT_TRUE(BuildSurface(Shape({"ellipsoid ball 5 5 5", "cut ellipsoid ball 10 10 10"}), BodySide::Right, nullptr)
                    .indices.empty());
    EXPECT_THROW(BuildSurface(Shape({"cut ellipsoid ball 10 10 10"}), BodySide::Right, nullptr), ShapeError);
    EXPECT_THROW(BuildSurface({}, BodySide::Right, nullptr), ShapeError);
}

TEST_F(Surface, WhatACutTakesAwayIsGoneFromTheFieldThatMusclesLieOn) {
    // A 50 mm ball with its front half cut away: in front of where its front was, the nearest of it lies 50 mm and
    // more behind, however far the point lies from the ball's blend.
    const std::vector<std::vector<Primitive>> ball{
        Shape({"ellipsoid ball 50 50 50", "cut box ball + (0, 0, 60) 100 100 60"})};
    const auto field = FieldOf(ball, {BodySide::Right});
    for (const float ahead : {2.0f, 5.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(ahead);
        EXPECT_GT(field->Distance(ToWorld({100, 1000, 100 + ahead}, BodySide::Right)), 0.045f);
    }
    // Behind, the ball is whole.
    EXPECT_NEAR(field->Distance(ToWorld({100, 1000, -10}, BodySide::Right)), 0.010f, 0.001f);
}

TEST_F(Surface, AMuscleLiesOnTheBoneItCrossesAndTapersToItsTendons) {
    const std::vector<std::vector<Primitive>> bones{Shape({"capsule bone.top bone.bottom 15"})};
    // From the front of the bone's top to the front of its bottom: the straight line runs through the bone.
    const auto muscle = Shape({"belly bone.top + (0, 0, 5) bone.bottom + (0, 0, 5) 30 16 lift=1"});
    for (const BodySide side : {BodySide::Right, BodySide::Left}) {
        SCOPED_TRACE(static_cast<int>(side));
        const auto field = FieldOf(bones, {side});
        const SurfaceMesh mesh = BuildSurface(muscle, side, field.get());
        ASSERT_FALSE(mesh.indices.empty());
        // Only where the tendons meet the bone may a vertex stray into it, by less than a cell.
        float deepest = 1, frontmost = 0;
        std::size_t inside = 0;
        for (const Vertex& vertex : mesh.vertices) {
            const float depth = field->Distance(vertex.position);
            deepest = std::min(deepest, depth);
            inside += depth < -0.0003f;
            frontmost = std::min(frontmost, vertex.position.z);
        }
        EXPECT_GT(deepest, -0.0015f);
        EXPECT_LT(inside, mesh.vertices.size() / 50);
        // The bone's front is at 65 mm; the belly's middle rises 16 mm and more in front of it.
        EXPECT_LT(frontmost, -0.080f);
        // The ends are thin tendons: near the origin the muscle is narrower than a tenth of its width.
        const Vec3 top = ToWorld({100, 900, 55}, side);
        float nearOrigin = 0;
        for (const Vertex& vertex : mesh.vertices)
            if (std::abs(vertex.position.y - (top.y - 0.01f)) < 0.002f)
                nearOrigin = std::max(nearOrigin, std::abs(vertex.position.x - top.x));
        EXPECT_LT(nearOrigin, 0.004f);
    }
    EXPECT_THROW(FieldOf(bones, {}), ShapeError);
}

} // namespace
} // namespace soma::content

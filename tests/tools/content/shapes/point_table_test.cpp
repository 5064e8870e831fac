/*
 * Checks how a table of named points turns place expressions (coordinates, names, lerps and
 * offsets) into positions, and how body millimetres map to world metres. Both table tests start
 * from the same set of definitions, and one adds faulty entries to its own copy. Define checks the
 * grammar and the name at once, while references to other names are followed only in Resolve, so
 * unknown names and cycles surface there.
 */
#include "tests/support/geometry_matchers.h"
#include "tools/content/shapes/shape.h"

namespace soma::content {
namespace {

PointTable Table() {
    PointTable points;
    points.Define("femur.head", "(87, 889, 55)");
    points.Define("femur.condyles", "(72, 475, 52)");
    points.Define("femur.shaft", "lerp(femur.head, femur.condyles, 0.5)");
    points.Define("femur.raised", "femur.shaft + (1, 2, 3) + (10, 0, 0)");
    // Refers to a name defined on the next line, so Define must accept names it does not know yet.
    points.Define("late.user", "later.point");
    points.Define("later.point", "(1,2,3)");
    return points;
}

TEST(PointTable, ResolvesNamesLerpsAndOffsetsInAnyOrderOfDefinition) {
    const PointTable points = Table();
    EXPECT_THAT(points.Resolve("femur.head"), IsNear({87, 889, 55}));
    EXPECT_THAT(points.Resolve("femur.shaft"), IsNear({79.5f, 682, 53.5f}));
    EXPECT_THAT(points.Resolve("femur.raised"), IsNear({90.5f, 684, 56.5f}));
    EXPECT_THAT(points.Resolve("late.user"), IsNear({1, 2, 3}));
    // The factor is not clamped: 1.5 runs past the second place, so x is 87 + 1.5 * (0 - 87) =
    // -43.5.
    EXPECT_THAT(points.Resolve(" lerp( femur.head,(0, 0, 0) + (0, 1, 0) ,1.5) "), IsNear({-43.5f, -443, -27.5f}));
    EXPECT_TRUE(points.Has("femur.shaft"));
    EXPECT_FALSE(points.Has("femur"));
}

TEST(PointTable, UnknownNamesCyclesDuplicatesAndBadPlacesAreErrors) {
    PointTable points = Table();
    points.Define("loop.a", "lerp(femur.head, loop.b, 0.5)");
    points.Define("loop.b", "loop.a + (0, 1, 0)");
    points.Define("dangling", "nowhere.point");
    EXPECT_THROW(points.Define("femur.head", "(0, 0, 0)"), ShapeError);
    const auto message = [&](std::string_view place) {
        try {
            points.Resolve(place);
        } catch (const ShapeError& error) {
            return std::string(error.what());
        }
        // Reached only when nothing was thrown, so a missing error shows up as a readable
        // mismatch.
        return std::string("resolved");
    };
    EXPECT_THAT(message("tibia.head"), testing::HasSubstr("unknown point 'tibia.head'"));
    EXPECT_THAT(message("dangling"), testing::HasSubstr("'nowhere.point' in the place of 'dangling'"));
    EXPECT_THAT(message("loop.a"), testing::HasSubstr("cycle: loop.a -> loop.b -> loop.a"));

    for (const std::string_view bad : {"", "(1, 2)", "(1, 2, 3", "femur.head +", "femur.head + 3", "lerp(a, b)",
                                       "Femur.head", "femur..head", "(1, x, 3)", "lerp(a, b, 0.5) extra", "3abc"}) {
        EXPECT_THROW(points.Define("bad.point", bad), ShapeError) << bad;
        EXPECT_THROW(points.Resolve(bad), ShapeError) << bad;
    }
    EXPECT_THROW(points.Define("Not a name", "(0, 0, 0)"), ShapeError);
    // A rejected Define must store nothing; otherwise later rounds of the loop could throw for a
    // duplicate name instead of bad grammar.
    EXPECT_FALSE(points.Has("bad.point"));
}

TEST(PointTable, TheWorldHasTheRightSideAtMinusXFacingMinusZInMetres) {
    struct Case {
        BodySide side;
        Vec3 world;
    };
    // Midline points take the same sign of x as the right side.
    for (const Case& c : {Case{BodySide::Right, {-0.1f, 1.5f, -0.02f}}, Case{BodySide::Left, {0.1f, 1.5f, -0.02f}},
                          Case{BodySide::Midline, {-0.1f, 1.5f, -0.02f}}})
        EXPECT_THAT(ToWorld({100, 1500, 20}, c.side), IsNear(c.world, 1e-6f));
}

} // namespace
} // namespace soma::content

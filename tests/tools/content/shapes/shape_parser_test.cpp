/*
 * Checks how one line of shape text becomes a Primitive, and which message a malformed line gives.
 * The fixture supplies three named points, and both tests run ParseShape over a table of lines.
 * Accepted lines are compared by kind, operation, place count, sizes, options and the presence of
 * an axis; rejected ones must throw a ShapeError whose text contains the given reason.
 */
#include "tests/support/geometry_matchers.h"
#include "tools/content/shapes/shape.h"

namespace soma::content {
namespace {

using Kind = Primitive::Kind;
using Operation = Primitive::Operation;

class ShapeParser : public testing::Test {
protected:
    ShapeParser() {
        points.Define("a.one", "(10, 20, 30)");
        points.Define("a.two", "(10, 120, 30)");
        points.Define("a.three", "(40, 70, 30)");
    }

    PointTable points;
};

TEST_F(ShapeParser, ReadsEveryPrimitiveWithItsPlacesSizesAndOptions) {
    struct Case {
        std::string_view line;
        Kind kind;
        Operation operation;
        // Counts only the places before the sizes; the two after 'along' are held apart, so the
        // ellipsoid with an axis still has 1.
        std::size_t places;
        std::vector<float> numbers;
        // Holds just the options written on the line, compared exactly, so a default that the
        // parser added to the map would fail the case.
        std::map<std::string, float, std::less<>> options;
        bool along;
    };
    const Case cases[] = {
        {"capsule a.one a.two 6", Kind::Capsule, Operation::Add, 2, {6}, {}, false},
        {"capsule a.one lerp(a.one, a.two, 0.5) + (2, 0, 0) 6 4.5 blend=2",
         Kind::Capsule,
         Operation::Add,
         2,
         {6, 4.5f},
         {{"blend", 2}},
         false},
        {"ellipsoid a.three 10 20 8 along a.one a.two", Kind::Ellipsoid, Operation::Add, 1, {10, 20, 8}, {}, true},
        {"box (0, 100, 20) 30 10 5 r=2", Kind::Box, Operation::Add, 1, {30, 10, 5}, {{"r", 2}}, false},
        {"tube a.one a.three a.two (0, 0, 0) 3 1", Kind::Tube, Operation::Add, 4, {3, 1}, {}, false},
        {"tube a.one a.two 2 lift=1", Kind::Tube, Operation::Add, 2, {2}, {{"lift", 1}}, false},
        {"belly a.one a.two 30 12 lift=2 tendon=0.2",
         Kind::Belly,
         Operation::Add,
         2,
         {30, 12},
         {{"lift", 2}, {"tendon", 0.2f}},
         false},
        {"sheet a.one a.two a.three 3", Kind::Sheet, Operation::Add, 3, {3}, {}, false},
        {"sheet a.one a.two a.three (0, 0, 0) 3 bulge=15", Kind::Sheet, Operation::Add, 4, {3}, {{"bulge", 15}}, false},
        {"sheet a.one a.two a.three (0, 0, 0) (1, 0, 0) (2, 0, 0) 4 across=3 edge=1",
         Kind::Sheet,
         Operation::Add,
         6,
         {4},
         {{"across", 3}, {"edge", 1}},
         false},
        {"cut ellipsoid a.three 5 5 5 blend=0", Kind::Ellipsoid, Operation::Cut, 1, {5, 5, 5}, {{"blend", 0}}, false},
        {"keep box a.three 50 50 50", Kind::Box, Operation::Keep, 1, {50, 50, 50}, {}, false},
    };
    // Checks in this loop are non-fatal, so one run reports every field that differs, with the
    // line given by the trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Primitive primitive = ParseShape(c.line, points);
        EXPECT_EQ(primitive.kind, c.kind);
        EXPECT_EQ(primitive.operation, c.operation);
        EXPECT_EQ(primitive.points.size(), c.places);
        EXPECT_EQ(primitive.numbers, c.numbers);
        EXPECT_EQ(primitive.options, c.options);
        EXPECT_EQ(primitive.along.has_value(), c.along);
    }
    const Primitive capsule = ParseShape("capsule a.one lerp(a.one, a.two, 0.5) + (2, 0, 0) 6", points);
    // Shows that places are resolved while parsing: the midpoint of a.one and a.two is (10, 70,
    // 30), and the offset moves it to x = 12.
    EXPECT_THAT(capsule.points[1], IsNear({12, 70, 30}));
}

TEST_F(ShapeParser, RejectsLinesOutsideTheGrammarWithTheReason) {
    struct Case {
        std::string_view line;
        std::string_view reason;
    };
    // Several cases sit on or just past a limit: a size of 0 and a tendon of exactly 0.5 are
    // refused, a box rounding of 2 exceeds its smallest size of 1, and an edge of 4 exceeds a
    // sheet thickness of 3. For sheets, five places cannot fill rows of 3, and three places with
    // across=3 make one row where two are needed. Substrings such as "1 places" pin the count that
    // the parser reports.
    const Case cases[] = {
        {"", "names no primitive"},
        {"cut", "names no primitive"},
        {"cylinder a.one a.two 5", "unknown primitive 'cylinder'"},
        {"capsule a.one 5", "1 places"},
        {"capsule a.one a.two", "0 sizes"},
        {"capsule a.one a.two 1 2 3", "3 sizes"},
        {"capsule a.one a.two -4", "greater than 0"},
        {"capsule a.one a.two 0", "greater than 0"},
        {"capsule a.one nowhere 4", "unknown point 'nowhere'"},
        {"capsule a.one a.two 4 tendon=0.2", "unknown option 'tendon'"},
        {"capsule a.one a.two 4 blend=x", "'blend' needs a number"},
        {"capsule a.one a.two 4 blend=1 blend=2", "given twice"},
        {"capsule a.one 4 a.two", "comes after the sizes"},
        {"capsule a.one a.one 4", "the same"},
        {"ellipsoid a.one 1 2 3 along a.one", "'along' needs two places"},
        {"capsule a.one a.two 4 along a.one a.two", "'along' does not apply"},
        {"box a.one 5 5 1 r=2", "rounding"},
        {"belly a.one a.two 30 10 tendon=0.5", "less than half"},
        {"sheet a.one a.two 3", "2 places"},
        {"sheet a.one a.two a.three (0, 0, 0) (1, 0, 0) 3", "more than four make rows"},
        {"sheet a.one a.two a.three (0, 0, 0) (1, 0, 0) 3 across=3", "do not make rows of 3"},
        {"sheet a.one a.two a.three 3 across=3", "at least two of them"},
        {"sheet a.one a.two a.three (0, 0, 0) 3 across=1.5", "whole number"},
        {"sheet a.one a.two a.three 3 edge=4", "no thicker than the sheet"},
        {"belly a.one a.two 30 10 across=2", "unknown option 'across'"},
        {"tube (1, 2, 3 4", "unbalanced"},
        {"tube a.one a.two + 4", "an offset is written"},
    };
    for (const Case& c : cases) {
        try {
            ParseShape(c.line, points);
            // Records the failure without leaving the loop, so the remaining lines are still
            // tried; it throws no ShapeError, so the handler below is not entered.
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const ShapeError& error) {
            // Matches a fragment only, so the wording around the reason may change without
            // breaking the case.
            EXPECT_THAT(error.what(), testing::HasSubstr(c.reason)) << c.line;
        }
    }
}

} // namespace
} // namespace soma::content

/*
 * Pins down the conventions of the rotation, interpolation and box functions: handedness, order of
 * axes, degenerate input and the short way round.
 */
#include "tests/support/geometry_matchers.h"

namespace soma {
namespace {

TEST(Geometry, RotationsAreLeftHandedAndApplyZThenXThenY) {
    EXPECT_THAT(AngleAxis(90, kUp) * kForward, IsNear(kRight));
    EXPECT_THAT(FromEuler({90, 0, 0}) * kForward, IsNear(-kUp));
    EXPECT_THAT(FromEuler({90, 90, 90}) * kRight, IsNear(kRight));
    // The turn about X takes up to forward, and the turn about Y then takes forward to right; the
    // other order would leave forward.
    EXPECT_THAT(FromEuler({90, 90, 0}) * kUp, IsNear(kRight));

    // The last case looks straight down, where turns about Y and Z coincide; the expected answer
    // puts the whole turn into Y.
    for (const Vec3 angles : {Vec3(10, 200, 30), Vec3(300, 45, 350), Vec3(90, 40, 0)})
        EXPECT_THAT(ToEuler(FromEuler(angles)), IsNear(angles, 0.05f));
}

TEST(Geometry, DegenerateDirectionsGiveUsableRotations) {
    for (const Vec3 direction : {Vec3(1, 2, -3), kUp, -kUp, -kForward, kForward}) {
        EXPECT_THAT(LookRotation(direction) * kForward, IsNear(Normalized(direction)));
        EXPECT_THAT(FromToRotation(kForward, direction) * kForward, IsNear(Normalized(direction)));
    }
    EXPECT_NEAR((LookRotation({1, 2, -3}) * kRight).y, 0, 1e-5f);
    EXPECT_EQ(LookRotation({}), kNoRotation);
    EXPECT_THAT(Slerp(kRight * 2.0f, Vec3(0), 0.5f), IsNear(kRight));
    // Opposite vectors leave the plane of the turn open, so only the length is checked: halfway
    // between 1 and 3.
    EXPECT_NEAR(glm::length(Slerp(kRight, kRight * -3.0f, 0.5f)), 2, 1e-5f);
}

TEST(Geometry, RotationsInterpolateTheShortWay) {
    const Quat from = AngleAxis(10, kUp), to = AngleAxis(350, kUp);
    // The short way from 10 to 350 degrees is 20 degrees through zero, so a quarter of it is 5.
    EXPECT_NEAR(Angle(Lerp(from, to, 0.5f), kNoRotation), 0, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(from, to, 0.25f), from), 5, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(from, to, 9), to), 0, 1e-3f);
}

TEST(Geometry, BoxesMeetRaysAndFollowTransforms) {
    const Bounds box{{1, -1, -1}, {3, 1, 1}};
    EXPECT_EQ(box.Intersect({{}, kRight}), 1);
    // A ray that starts inside the box meets it at distance zero.
    EXPECT_EQ(box.Intersect({{2, 0, 0}, kUp}), 0);
    EXPECT_EQ(box.Intersect({{}, -kRight}), std::nullopt);
    EXPECT_EQ(box.Intersect({{0, 2, 0}, kRight}), std::nullopt);

    // The turn takes right to backward, so x from 1 to 3 becomes z from -1 to -3, and the corners
    // have to be sorted again.
    const Bounds turned = box.Transformed(glm::mat4_cast(AngleAxis(90, kUp)));
    EXPECT_THAT(turned.min, IsNear({-1, -1, -3}));
    EXPECT_THAT(turned.max, IsNear({1, 1, -1}));
}

} // namespace
} // namespace soma

/*
 * Compares points by straight-line distance and prints both on a mismatch.
 */
#pragma once

#include "engine/core/geometry.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace soma {

MATCHER_P2(IsWithin, tolerance, expected,
           fmt::format("is within {} of ({}, {}, {})", tolerance, expected.x, expected.y, expected.z)) {
    *result_listener << fmt::format("which is ({}, {}, {})", arg.x, arg.y, arg.z);
    // The bound is inclusive and not per axis: 3 off in x and 4 in y is 5 off.
    return glm::distance(Vec3(arg), Vec3(expected)) <= tolerance;
}

inline auto IsNear(Vec3 expected, float tolerance = 1e-4f) {
    return IsWithin(tolerance, expected);
}

} // namespace soma

/*
 * Answers distance queries from a sparse grid of bricks. Distance finds the brick and cell around
 * a point, BrickAt fills that brick from the source field on its first use, and the cell's eight
 * corners are blended.
 */
#include "tools/content/shapes/sampled_field.h"

#include <cmath>

namespace soma::content {

namespace {

// Each axis gets 21 bits: -2^20 maps to 0 and 2^20 - 1 to 2^21 - 1. Beyond that, keys of different
// bricks could coincide.
std::int64_t KeyOf(glm::ivec3 brick) {
    // Bricks within 2^20 of the origin on each axis, which at any useful spacing is more than the body.
    constexpr std::int64_t kOffset = 1 << 20;
    return ((brick.x + kOffset) << 42) | ((brick.y + kOffset) << 21) | (brick.z + kOffset);
}

} // namespace

const std::vector<float>& SampledField::BrickAt(glm::ivec3 brick) const {
    const std::int64_t key = KeyOf(brick);
    if (last && key == lastKey)
        return *last;
    const auto [found, added] = bricks.try_emplace(key);
    if (added) {
        std::vector<float>& values = found->second;
        // Neighbouring bricks both store the samples on their shared face, so a cell never needs a
        // second brick.
        values.resize(kSamples * kSamples * kSamples);
        const Vec3 corner = Vec3(brick * kBrick) * spacing;
        for (int z = 0; z < kSamples; ++z)
            for (int y = 0; y < kSamples; ++y)
                for (int x = 0; x < kSamples; ++x)
                    values[(z * kSamples + y) * kSamples + x] = field.Distance(corner + Vec3(x, y, z) * spacing);
    }
    lastKey = key;
    last = &found->second;
    return *last;
}

float SampledField::Distance(Vec3 point) const {
    const Vec3 grid = point / spacing;
    const glm::ivec3 sample(glm::floor(grid));
    const Vec3 t = grid - Vec3(sample);
    // Floor keeps negative samples right: sample -1 lies in brick -1 at local 3, where integer
    // division would give brick 0 and local -1.
    const glm::ivec3 brick(glm::floor(Vec3(sample) / static_cast<float>(kBrick)));
    const glm::ivec3 local = sample - brick * kBrick;
    const std::vector<float>& values = BrickAt(brick);
    const auto at = [&](int x, int y, int z) {
        return values[((local.z + z) * kSamples + local.y + y) * kSamples + local.x + x];
    };
    const float x00 = Lerp(at(0, 0, 0), at(1, 0, 0), t.x), x10 = Lerp(at(0, 1, 0), at(1, 1, 0), t.x);
    const float x01 = Lerp(at(0, 0, 1), at(1, 0, 1), t.x), x11 = Lerp(at(0, 1, 1), at(1, 1, 1), t.x);
    return Lerp(Lerp(x00, x10, t.y), Lerp(x01, x11, t.y), t.z);
}

} // namespace soma::content

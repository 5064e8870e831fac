// A field sampled on a grid where it is asked for, and read back by trilinear interpolation. Private to the library.
#pragma once

#include "tools/content/shapes/shape.h"

#include <unordered_map>

namespace soma::content {

// Stands in for a costly field that is asked about many nearby points. Not for several threads at once.
class SampledField final : public SurfaceField {
public:
    // `spacing` in metres; the field must outlive this one.
    SampledField(const SurfaceField& field, float spacing) : field(field), spacing(spacing) {}

    float Distance(Vec3 point) const override;

private:
    static constexpr int kBrick = 4; // Intervals along a brick's edge.
    static constexpr int kSamples = kBrick + 1;

    const std::vector<float>& BrickAt(glm::ivec3 brick) const;

    const SurfaceField& field;
    float spacing;
    mutable std::unordered_map<std::int64_t, std::vector<float>> bricks;
    // The brick asked about last, which the next point mostly lies in too; a brick stays where it is in the map.
    mutable std::int64_t lastKey = 0;
    mutable const std::vector<float>* last = nullptr;
};

} // namespace soma::content

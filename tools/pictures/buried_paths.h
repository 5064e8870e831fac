// Where the vessels and nerves of a built body run inside its muscles: a measure of the paths that show through a
// muscle's surface instead of running beneath it.
#pragma once

#include "tools/pictures/layer_groups.h"

namespace soma::pictures {

struct BuriedPath {
    std::string path;   // The vessel or nerve.
    std::string muscle; // The muscle it runs inside.
    float share = 0;    // Of the path's vertices, those inside the muscle.
};

// Each vessel or nerve that runs inside a muscle with more than this share of its vertices, and the muscle, the
// largest share first. Any thread may be used for the rays; this call takes them all.
inline constexpr float kBuriedShare = 0.02f;
std::vector<BuriedPath> MeasureBuriedPaths(std::span<const BodyPart> body);

// A line each: the share in per cent, the path and the muscle; then how many paths there are.
std::string BuriedPathTable(std::span<const BuriedPath> paths);

} // namespace soma::pictures

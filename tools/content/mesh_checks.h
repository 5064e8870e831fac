// The checks of a surface before it is written: a structure's surface is closed and in one piece, or a few large ones.
#pragma once

#include "tools/content/shapes/shape.h"

#include <string_view>

namespace soma::content {

// A piece under this share of the area of the surface's largest piece is a stray fragment, dropped without a word: a
// crumb that a blend or a cut left. Pieces of like size stay, as the intercostal muscles of each space do.
inline constexpr float kStrayShare = 0.05f;
// A piece under this share, and above the last, may be a fragment or a small part of the shape; the tool cannot tell,
// and names it.
inline constexpr float kFragmentShare = 0.15f;
// The structures made of several true parts, whose pieces of any size are the shape and not fragments of it: the
// slips between neighbouring transverse processes and the short rotators of each vertebra, pieces of like size.
bool MadeOfSeveralParts(std::string_view latin);

// A hole of no more edges than this is closed by a fan around its middle; a larger one is named.
inline constexpr std::size_t kClosedHoleEdges = 48;

// One thing left wrong with a surface: a hole of more than kClosedHoleEdges edges, or a piece between kStrayShare and
// kFragmentShare of the largest one's area.
struct SurfaceDefect {
    enum class Kind { Hole, Fragment };
    Kind kind = Kind::Hole;
    // The middle of the hole's rim or of the piece, in world space.
    Vec3 middle{0};
    // The hole's edges, or the piece's share of the largest one's area in per cent.
    std::size_t size = 0;

    // "a hole of 60 edges at (lat 120, sup 800, ant 55) mm", with the place in the right side's axes.
    std::string Text() const;
};

// What is left wrong with a surface after it was mended.
struct SurfaceDefects {
    std::size_t holes = 0;
    std::size_t fragments = 0;
    // Each of them, the holes first.
    std::vector<SurfaceDefect> list;

    bool Any() const { return holes > 0 || fragments > 0; }
};

// Drops the stray fragments and closes the small holes of a surface whose triangles share their vertices, and says what
// is left. A vertex that no triangle uses any more stays, unused.
SurfaceDefects MendSurface(SurfaceMesh& surface);

} // namespace soma::content

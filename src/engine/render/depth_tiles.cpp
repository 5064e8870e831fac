#include "engine/render/depth_tiles.h"

namespace soma {

namespace {

// A depth buffer holds 24 bits; what a fragment lands on may round a step or two away from the exact value.
constexpr float kDepthSlack = 4.0f / (1 << 24);

float Cross(Vec2 origin, Vec2 a, Vec2 b) {
    return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

// Counterclockwise, without points on its edges; fewer than three points when they lie on a line.
std::vector<Vec2> ConvexHull(std::array<Vec2, 8> points) {
    std::ranges::sort(points, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull;
    for (int round = 0; round < 2; ++round) {
        const std::size_t start = hull.size();
        for (const Vec2 point : points) {
            while (hull.size() >= start + 2 && Cross(hull[hull.size() - 2], hull.back(), point) <= 0)
                hull.pop_back();
            hull.push_back(point);
        }
        hull.pop_back();
        std::ranges::reverse(points);
    }
    return hull;
}

} // namespace

DepthTiles::DepthTiles(glm::ivec2 size, std::span<const float> depths, bool anywhere)
    : size(size),
      depths(depths),
      tiles((size + kTile - 1) / kTile),
      farthest(static_cast<std::size_t>(tiles.x * tiles.y), 0.0f),
      // A pixel is drawn when its middle lies inside the triangle, or one of its samples, which lie within half a
      // diagonal of the middle; the rest is for rounding.
      room(anywhere ? 0.75f : 0.25f) {
    if (depths.size() != static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y))
        throw std::invalid_argument("the depths do not fill the picture");
    for (int y = 0; y < size.y; ++y) {
        const float* row = depths.data() + static_cast<std::ptrdiff_t>(y) * size.x;
        float* tileRow = farthest.data() + static_cast<std::ptrdiff_t>(y / kTile) * tiles.x;
        for (int x = 0; x < size.x; ++x)
            tileRow[x / kTile] = std::max(tileRow[x / kTile], row[x]);
    }
}

bool DepthTiles::MayShow(const Bounds& box, const Mat4& worldToClip) const {
    // Depth grows with the distance along the view, which is linear over the box, so its nearest point is a corner;
    // and the box's picture is the hull of its corners'.
    std::array<Vec2, 8> points{};
    float nearest = std::numeric_limits<float>::max();
    const std::array<Vec3, 8> corners = box.Corners();
    for (std::size_t index = 0; index < corners.size(); ++index) {
        const glm::vec4 clip = worldToClip * glm::vec4(corners[index], 1);
        const Vec3 window = (Vec3(clip) / clip.w * 0.5f + 0.5f) * Vec3(Vec2(size), 1);
        points[index] = Vec2(window);
        nearest = std::min(nearest, window.z);
    }
    const std::vector<Vec2> hull = ConvexHull(points);
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vec2 point : points) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    // The triangles lie inside the hull.
    const glm::ivec2 first = glm::max(glm::ivec2(glm::floor(low - room)), 0);
    const glm::ivec2 last = glm::min(glm::ivec2(glm::floor(high + room)), size - 1);
    if (glm::any(glm::greaterThan(first, last)))
        return false;
    const auto inside = [&](Vec2 point) {
        for (std::size_t index = 0; index < hull.size() && hull.size() >= 3; ++index) {
            const Vec2 start = hull[index];
            const Vec2 edge = hull[(index + 1) % hull.size()] - start;
            // The hull runs counterclockwise, so its inside is to the left of each edge.
            if (edge.x * (point.y - start.y) - edge.y * (point.x - start.x) < -room * glm::length(edge))
                return false;
        }
        return true;
    };
    const float deepEnough = nearest - kDepthSlack;
    for (int tileY = first.y / kTile; tileY <= last.y / kTile; ++tileY)
        for (int tileX = first.x / kTile; tileX <= last.x / kTile; ++tileX) {
            if (farthest[static_cast<std::size_t>(tileY * tiles.x + tileX)] < deepEnough)
                continue;
            const glm::ivec2 from = glm::max(glm::ivec2(tileX, tileY) * kTile, first);
            const glm::ivec2 to = glm::min(glm::ivec2(tileX + 1, tileY + 1) * kTile - 1, last);
            for (int y = from.y; y <= to.y; ++y)
                for (int x = from.x; x <= to.x; ++x)
                    if (depths[static_cast<std::size_t>(y * size.x + x)] >= deepEnough && inside(Vec2(x, y) + 0.5f))
                        return true;
        }
    return false;
}

bool DepthTiles::MayShowTriangles(std::span<const Vertex> vertices, IndexSpan corners, const Mat4& worldToClip) const {
    const Vec3 toWindow(Vec2(size) * 0.5f, 0.5f);
    for (std::size_t corner = 0; corner + 2 < corners.size(); corner += 3) {
        std::array<Vec2, 3> points;
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t at = 0; at < 3; ++at) {
            const glm::vec4 clip = worldToClip * glm::vec4(vertices[corners[corner + at]].position, 1);
            const Vec3 window = (Vec3(clip) / clip.w + 1.0f) * toWindow;
            points[at] = Vec2(window);
            nearest = std::min(nearest, window.z);
        }
        // Counterclockwise, so that the inside lies to the left of each edge.
        if (Cross(points[0], points[1], points[2]) < 0)
            std::swap(points[1], points[2]);
        const Vec2 low = glm::min(points[0], glm::min(points[1], points[2]));
        const Vec2 high = glm::max(points[0], glm::max(points[1], points[2]));
        const glm::ivec2 first = glm::max(glm::ivec2(glm::floor(low - room)), 0);
        const glm::ivec2 last = glm::min(glm::ivec2(glm::floor(high + room)), size - 1);
        std::array<float, 3> slack;
        for (std::size_t edge = 0; edge < 3; ++edge)
            slack[edge] = -room * glm::length(points[(edge + 1) % 3] - points[edge]);
        const float deepEnough = nearest - kDepthSlack;
        for (int y = first.y; y <= last.y; ++y)
            for (int x = first.x; x <= last.x; ++x) {
                if (depths[static_cast<std::size_t>(y * size.x + x)] < deepEnough)
                    continue;
                const Vec2 middle = Vec2(x, y) + 0.5f;
                if (Cross(points[0], points[1], middle) >= slack[0] &&
                    Cross(points[1], points[2], middle) >= slack[1] && Cross(points[2], points[0], middle) >= slack[2])
                    return true;
            }
    }
    return false;
}

} // namespace soma

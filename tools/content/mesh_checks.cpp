/*
 * Mends a triangle surface in place and reports what it could not mend. Loose pieces are found
 * first by joining the vertices that triangles share, and the small ones are dropped; the edges
 * left without a partner are then chained into boundaries, and short closed ones are filled with a
 * fan. All of it goes by vertex indices and not by positions, so two vertices at one place count
 * as unconnected. What remains comes back as a list of defects that can print themselves.
 */
#include "tools/content/mesh_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace soma::content {

namespace {

// The direction is part of the key: 1 to 2 gives 0x100000002, and 2 to 1 gives 0x200000001.
std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to) {
    return std::uint64_t{from} << 32 | to;
}

// Half the length of the cross product of two sides; corner is the place in indices of a
// triangle's first corner.
float AreaOf(const SurfaceMesh& surface, std::size_t corner) {
    const Vec3 a = surface.vertices[surface.indices[corner]].position;
    const Vec3 b = surface.vertices[surface.indices[corner + 1]].position;
    const Vec3 c = surface.vertices[surface.indices[corner + 2]].position;
    return glm::length(glm::cross(b - a, c - a)) / 2;
}

// Disjoint sets over the vertices: each begins as its own parent, and two vertices belong to one
// piece when they have the same root.
class Pieces {
public:
    explicit Pieces(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }

    std::uint32_t Root(std::uint32_t vertex) {
        // Each step hangs the vertex on its grandparent, which shortens the path for later calls;
        // a root is its own parent and ends the loop.
        while (parent[vertex] != vertex)
            vertex = parent[vertex] = parent[parent[vertex]];
        return vertex;
    }
    void Join(std::uint32_t a, std::uint32_t b) { parent[Root(a)] = Root(b); }

private:
    std::vector<std::uint32_t> parent;
};

// Drops the triangles of the pieces under kStrayShare of the largest; gives those between that and kFragmentShare.
std::vector<SurfaceDefect> DropStrays(SurfaceMesh& surface) {
    Pieces pieces(surface.vertices.size());
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3) {
        pieces.Join(surface.indices[corner], surface.indices[corner + 1]);
        pieces.Join(surface.indices[corner], surface.indices[corner + 2]);
    }
    // Each piece's area, and the sum of its triangles' middles weighed by their areas.
    std::unordered_map<std::uint32_t, std::pair<float, Vec3>> areas;
    // A second pass, since a root may still change until the last triangle is joined.
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3) {
        const float area = AreaOf(surface, corner);
        auto& [sum, middles] = areas[pieces.Root(surface.indices[corner])];
        sum += area;
        for (std::size_t at = corner; at < corner + 3; ++at)
            middles += surface.vertices[surface.indices[at]].position * (area / 3);
    }
    float largest = 0;
    for (const auto& [root, piece] : areas)
        largest = std::max(largest, piece.first);
    std::vector<SurfaceDefect> fragments;
    // With a largest piece of 200, one of 16 is listed as 8 per cent, one of 30 is not listed, and
    // one of 9 is dropped below. If all areas are 0, nothing is under the upper limit, so nothing
    // is divided by 0.
    for (const auto& [root, piece] : areas)
        if (const auto [area, middles] = piece; area >= kStrayShare * largest && area < kFragmentShare * largest)
            fragments.push_back({.kind = SurfaceDefect::Kind::Fragment,
                                 .middle = middles / area,
                                 .size = static_cast<std::size_t>(std::lround(area / largest * 100))});
    // The same order in every build, whatever the map's.
    std::ranges::sort(fragments, {}, [](const SurfaceDefect& defect) {
        return std::tuple(defect.middle.x, defect.middle.y, defect.middle.z);
    });
    std::vector<std::uint32_t> kept;
    kept.reserve(surface.indices.size());
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3)
        if (areas[pieces.Root(surface.indices[corner])].first >= kStrayShare * largest)
            kept.insert(kept.end(), surface.indices.begin() + static_cast<std::ptrdiff_t>(corner),
                        surface.indices.begin() + static_cast<std::ptrdiff_t>(corner + 3));
    // The vertices stay where they are, so the kept indices need no renumbering.
    surface.indices = std::move(kept);
    return fragments;
}

// Edges that only one triangle uses, each as its triangle runs, joined end to end; a chain that does not close where
// it began is one too, so that it counts.
struct Boundary {
    // Where each edge starts, so the size is the number of edges. A closed chain does not repeat
    // its start, and an open one leaves out the vertex at which it stops.
    std::vector<std::uint32_t> vertices;
    bool closed = false;
};

std::vector<Boundary> BoundariesOf(const SurfaceMesh& surface) {
    std::unordered_map<std::uint64_t, int> uses;
    // The edge from a corner to the next of the same triangle: corner 5 lies in the triangle that
    // begins at 3, and its edge runs back to corner 3.
    const auto edgeAt = [&](std::size_t corner) {
        const std::size_t first = corner - corner % 3;
        return std::pair(surface.indices[corner], surface.indices[first + (corner - first + 1) % 3]);
    };
    for (std::size_t corner = 0; corner < surface.indices.size(); ++corner) {
        const auto [from, to] = edgeAt(corner);
        ++uses[EdgeKey(from, to)];
    }
    std::unordered_multimap<std::uint32_t, std::uint32_t> next;
    for (std::size_t corner = 0; corner < surface.indices.size(); ++corner) {
        const auto [from, to] = edgeAt(corner);
        const auto back = uses.find(EdgeKey(to, from));
        // Neighbours that turn the same way use their common edge once in each direction, which
        // cancels out. An edge with no use the other way, or fewer, is a boundary. The lookup in
        // uses adds no entry, as the first pass counted this edge, so back stays valid.
        if (back == uses.end() || back->second < uses[EdgeKey(from, to)])
            next.emplace(from, to);
    }
    std::vector<Boundary> boundaries;
    // Each round removes at least the edge it starts from, so the loop ends. The map is a multimap
    // because holes that touch at a vertex give it several outgoing edges.
    while (!next.empty()) {
        Boundary& boundary = boundaries.emplace_back();
        const std::uint32_t start = next.begin()->first;
        std::uint32_t at = start;
        for (auto edge = next.find(at); edge != next.end(); edge = next.find(at)) {
            boundary.vertices.push_back(at);
            at = edge->second;
            next.erase(edge);
            if (at == start)
                break;
        }
        boundary.closed = at == start;
    }
    return boundaries;
}

// A fan from the middle of the loop, whose triangles turn the other way round its edges than the triangles beside them.
void Close(SurfaceMesh& surface, const std::vector<std::uint32_t>& loop) {
    Vec3 middle(0), normal(0);
    for (const std::uint32_t vertex : loop) {
        // All reading of the rim comes before the new vertex is added, which may move the array.
        middle += surface.vertices[vertex].position;
        normal += surface.vertices[vertex].Normal();
    }
    Vertex& added = surface.vertices.emplace_back();
    added.position = middle / static_cast<float>(loop.size());
    // Normals that cancel out give no direction, so kUp stands in.
    added.SetNormal(normal != Vec3(0) ? normal : kUp);
    const auto center = static_cast<std::uint32_t>(surface.vertices.size() - 1);
    // The triangle beside the rim runs from a to b, so the fan's runs from b to a and then to the
    // center; the edge is then used both ways and no longer a boundary. A loop of 4 edges gets 4
    // triangles.
    for (std::size_t edge = 0; edge < loop.size(); ++edge)
        surface.indices.insert(surface.indices.end(), {loop[(edge + 1) % loop.size()], loop[edge], center});
}

} // namespace

bool MadeOfSeveralParts(std::string_view latin) {
    static constexpr std::array<std::string_view, 2> kNames{
        "Musculi intertransversarii",
        "Musculi rotatores",
    };
    return std::ranges::find(kNames, latin) != kNames.end();
}

// A middle of (-0.12, 0.8, -0.055) reads as lat 120, sup 800, ant 55: the side's sign is dropped,
// z is turned round and the lengths become millimetres.
std::string SurfaceDefect::Text() const {
    // Back in the axes of the tables, for the right side, whichever side the surface is of.
    const Vec3 place(std::abs(middle.x) * 1000, middle.y * 1000, -middle.z * 1000);
    const std::string at = fmt::format("at (lat {:.0f}, sup {:.0f}, ant {:.0f}) mm", place.x, place.y, place.z);
    return kind == Kind::Hole ? fmt::format("a hole of {} edges {}", size, at)
                              : fmt::format("a loose piece of {} % of its area {}", size, at);
}

SurfaceDefects MendSurface(SurfaceMesh& surface) {
    const std::vector<SurfaceDefect> fragments = DropStrays(surface);
    SurfaceDefects defects{.fragments = fragments.size()};
    // Strays are gone by now, so their open edges are neither closed nor reported. The boundaries
    // are collected once, before any is closed; that holds because Close only appends and leaves
    // the vertex numbers as they are.
    for (const Boundary& boundary : BoundariesOf(surface)) {
        // A closed rim of 48 edges is filled and one of 49 is listed; an open chain is listed at
        // any length, as is a loop of two edges, which spans no area.
        if (boundary.closed && boundary.vertices.size() >= 3 && boundary.vertices.size() <= kClosedHoleEdges) {
            Close(surface, boundary.vertices);
            continue;
        }
        ++defects.holes;
        Vec3 middle(0);
        for (const std::uint32_t vertex : boundary.vertices)
            middle += surface.vertices[vertex].position;
        defects.list.push_back(
            {.kind = SurfaceDefect::Kind::Hole,
             .middle = middle / static_cast<float>(std::max<std::size_t>(boundary.vertices.size(), 1)),
             .size = boundary.vertices.size()});
    }
    defects.list.insert(defects.list.end(), fragments.begin(), fragments.end());
    return defects;
}

} // namespace soma::content

#include "tools/content/mesh_checks.h"

#include <numeric>
#include <unordered_map>

namespace soma::content {

namespace {

std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to) {
    return std::uint64_t{from} << 32 | to;
}

float AreaOf(const SurfaceMesh& surface, std::size_t corner) {
    const Vec3 a = surface.vertices[surface.indices[corner]].position;
    const Vec3 b = surface.vertices[surface.indices[corner + 1]].position;
    const Vec3 c = surface.vertices[surface.indices[corner + 2]].position;
    return glm::length(glm::cross(b - a, c - a)) / 2;
}

class Pieces {
public:
    explicit Pieces(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }

    std::uint32_t Root(std::uint32_t vertex) {
        while (parent[vertex] != vertex)
            vertex = parent[vertex] = parent[parent[vertex]];
        return vertex;
    }
    void Join(std::uint32_t a, std::uint32_t b) { parent[Root(a)] = Root(b); }

private:
    std::vector<std::uint32_t> parent;
};

// Drops the triangles of the pieces under kStrayShare of the largest; gives the number between that and
// kFragmentShare.
std::size_t DropStrays(SurfaceMesh& surface) {
    Pieces pieces(surface.vertices.size());
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3) {
        pieces.Join(surface.indices[corner], surface.indices[corner + 1]);
        pieces.Join(surface.indices[corner], surface.indices[corner + 2]);
    }
    std::unordered_map<std::uint32_t, float> areas;
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3)
        areas[pieces.Root(surface.indices[corner])] += AreaOf(surface, corner);
    float largest = 0;
    for (const auto& [root, area] : areas)
        largest = std::max(largest, area);
    std::size_t fragments = 0;
    for (const auto& [root, area] : areas)
        fragments += area >= kStrayShare * largest && area < kFragmentShare * largest;
    std::vector<std::uint32_t> kept;
    kept.reserve(surface.indices.size());
    for (std::size_t corner = 0; corner + 2 < surface.indices.size(); corner += 3)
        if (areas[pieces.Root(surface.indices[corner])] >= kStrayShare * largest)
            kept.insert(kept.end(), surface.indices.begin() + static_cast<std::ptrdiff_t>(corner),
                        surface.indices.begin() + static_cast<std::ptrdiff_t>(corner + 3));
    surface.indices = std::move(kept);
    return fragments;
}

// Edges that only one triangle uses, each as its triangle runs, joined end to end; a chain that does not close where
// it began is one too, so that it counts.
struct Boundary {
    std::vector<std::uint32_t> vertices;
    bool closed = false;
};

std::vector<Boundary> BoundariesOf(const SurfaceMesh& surface) {
    std::unordered_map<std::uint64_t, int> uses;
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
        if (back == uses.end() || back->second < uses[EdgeKey(from, to)])
            next.emplace(from, to);
    }
    std::vector<Boundary> boundaries;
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
        middle += surface.vertices[vertex].position;
        normal += surface.vertices[vertex].Normal();
    }
    Vertex& added = surface.vertices.emplace_back();
    added.position = middle / static_cast<float>(loop.size());
    added.SetNormal(normal != Vec3(0) ? normal : kUp);
    const auto center = static_cast<std::uint32_t>(surface.vertices.size() - 1);
    for (std::size_t edge = 0; edge < loop.size(); ++edge)
        surface.indices.insert(surface.indices.end(), {loop[(edge + 1) % loop.size()], loop[edge], center});
}

} // namespace

SurfaceDefects MendSurface(SurfaceMesh& surface) {
    SurfaceDefects defects{.fragments = DropStrays(surface)};
    for (const Boundary& boundary : BoundariesOf(surface)) {
        if (boundary.closed && boundary.vertices.size() >= 3 && boundary.vertices.size() <= kClosedHoleEdges)
            Close(surface, boundary.vertices);
        else
            ++defects.holes;
    }
    return defects;
}

} // namespace soma::content

#pragma once

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/io/image.h"

#include <glm/gtc/type_precision.hpp>

#include <bit>
#include <optional>
#include <span>

namespace soma {

// A surface's colour is its material's, so a vertex has none: 16 bytes, of which the meshes of a whole body keep more
// than a million.
struct Vertex {
    Vec3 position{};
    // Scaled to ±127.
    glm::i8vec3 packedNormal{};
    // The share of the light around the vertex that reaches it, 255 for all of it: what nearby surfaces, its own
    // included, shade it from. It dims the soft light more than the key light.
    std::uint8_t occlusion = 255;

    Vec3 Normal() const { return Normalized(Vec3(packedNormal)); }
    void SetNormal(Vec3 normal) { packedNormal = glm::round(Normalized(normal) * 127.0f); }
    float Occlusion() const { return occlusion / 255.0f; }
};

// Gives each vertex the mean of the normals of the triangles that use it, weighed by their areas; a vertex that no
// triangle with an area uses keeps its normal. Triangles run clockwise seen from outside.
void SetNormalsFromTriangles(std::span<Vertex> vertices, std::span<const std::uint32_t> indices);

// A read-only run of indices of vertices, of either width; cheap to copy.
class IndexSpan {
public:
    IndexSpan() = default;
    IndexSpan(std::span<const std::uint16_t> narrow) : narrow(narrow.data()), count(narrow.size()) {}
    IndexSpan(std::span<const std::uint32_t> wide) : wide(wide.data()), count(wide.size()) {}

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::uint32_t operator[](std::size_t at) const { return narrow ? narrow[at] : wide[at]; }
    IndexSpan subspan(std::size_t offset, std::size_t length) const {
        IndexSpan part = *this;
        if (narrow)
            part.narrow += offset;
        else
            part.wide += offset;
        part.count = length;
        return part;
    }

private:
    const std::uint16_t* narrow = nullptr;
    const std::uint32_t* wide = nullptr;
    std::size_t count = 0;
};

// The indices of a level's triangles, kept in 16 bits each where every one fits: a mesh of fewer than 65,536
// vertices, as most of a body's are, takes half the memory for them.
class MeshIndices {
public:
    class Iterator;

    MeshIndices() = default;
    MeshIndices(std::initializer_list<std::uint32_t> indices) : MeshIndices(std::vector(indices)) {}
    MeshIndices(std::vector<std::uint32_t> indices);
    explicit MeshIndices(std::vector<std::uint16_t> indices) : narrow(std::move(indices)) {}

    std::size_t size() const { return narrow.empty() ? wide.size() : narrow.size(); }
    bool empty() const { return narrow.empty() && wide.empty(); }
    std::uint32_t operator[](std::size_t at) const { return narrow.empty() ? wide[at] : narrow[at]; }
    Iterator begin() const;
    Iterator end() const;
    // Whether they take 16 bits each, and the bytes they take.
    bool Narrow() const { return !narrow.empty(); }
    std::span<const std::byte> Bytes() const {
        return Narrow() ? std::as_bytes(std::span(narrow)) : std::as_bytes(std::span(wide));
    }
    operator IndexSpan() const { return Narrow() ? IndexSpan(narrow) : IndexSpan(wide); }
    // The same triangles, of the same width, in the order given by their numbers.
    MeshIndices InOrder(std::span<const std::uint32_t> triangles) const;
    // A copy in 32 bits, for work on plain arrays of indices, as the content tool's.
    operator std::vector<std::uint32_t>() const;

    bool operator==(const MeshIndices& other) const;

private:
    // One of them, or neither.
    std::vector<std::uint16_t> narrow;
    std::vector<std::uint32_t> wide;
};

class MeshIndices::Iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::uint32_t;

    Iterator() = default;
    Iterator(const MeshIndices* indices, std::size_t at) : indices(indices), at(at) {}

    std::uint32_t operator*() const { return (*indices)[at]; }
    std::uint32_t operator[](difference_type offset) const { return (*indices)[at + offset]; }
    Iterator& operator++() { return ++at, *this; }
    Iterator operator++(int) { return {indices, at++}; }
    Iterator& operator--() { return --at, *this; }
    Iterator operator--(int) { return {indices, at--}; }
    Iterator& operator+=(difference_type offset) { return at += offset, *this; }
    Iterator& operator-=(difference_type offset) { return at -= offset, *this; }
    friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
    friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
    friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
        return static_cast<difference_type>(a.at) - static_cast<difference_type>(b.at);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at == b.at; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at <=> b.at; }

private:
    const MeshIndices* indices = nullptr;
    std::size_t at = 0;
};

inline MeshIndices::Iterator MeshIndices::begin() const {
    return {this, 0};
}

inline MeshIndices::Iterator MeshIndices::end() const {
    return {this, size()};
}

inline MeshIndices::operator std::vector<std::uint32_t>() const {
    return {begin(), end()};
}

inline bool MeshIndices::operator==(const MeshIndices& other) const {
    return std::ranges::equal(*this, other);
}

struct MeshLevel {
    // Triangles, clockwise seen from outside.
    MeshIndices indices;
    // How far, in metres, it strays from the finest level.
    float error = 0;
};

// A run of consecutive triangles of a level, with what tells at once that none of them can show: the box that holds
// them, and the cone of their outward normals.
struct MeshCluster {
    // Of the level's triangles.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Bounds box;
    // The mean of the normals, and the least cosine of the angle between it and any of them; a spread of 0 or less
    // faces too many ways to be turned away as a whole.
    Vec3 axis{};
    float spread = -1;

    // Whether every triangle turns its back to an eye at that point of the mesh's space, so that none is drawn.
    bool FacesAway(Vec3 eye) const;
};

// Where each vertex that a level uses lies among those it uses, kept in the mesh's order: a level goes to the graphics
// card with those vertices alone, and its triangles then name them by these places.
class VertexPlaces {
public:
    // Every vertex used, each in its own place.
    VertexPlaces() = default;
    // Of the vertices marked used, a bit each from the lowest of the first word.
    explicit VertexPlaces(std::vector<std::uint64_t> used);

    std::uint32_t operator[](std::uint32_t vertex) const {
        if (used.empty())
            return vertex;
        const std::size_t word = vertex >> 6;
        return before[word] +
               static_cast<std::uint32_t>(std::popcount(used[word] & ((std::uint64_t{1} << (vertex & 63)) - 1)));
    }

private:
    std::vector<std::uint64_t> used;
    // How many are used before each word.
    std::vector<std::uint32_t> before;
};

// One surface at several levels of detail, finest first. It never changes, so any thread may make or read one.
class Mesh final : public Object {
public:
    // Throws std::invalid_argument unless every level is whole triangles of finite vertices that exist.
    Mesh(std::vector<Vertex> vertices, std::vector<MeshLevel> levels);
    // The same with the box it had, for a mesh kept between runs: WithLevels keeps the box of the vertices it was
    // given, which may hold some that no level uses.
    Mesh(std::vector<Vertex> vertices, std::vector<MeshLevel> levels, const Bounds& bounds);

    // Makes the coarser levels by simplifying; with `finest`, the finest level is first simplified as far as it stays
    // within that many metres of the surface given.
    static std::shared_ptr<const Mesh> WithLevels(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                                                  float finest = 0);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<MeshLevel>& Levels() const { return levels; }
    const Bounds& LocalBounds() const { return bounds; }
    // The level's triangles cut into runs of kClusterTriangles, the last fewer: a closer outline of the surface than
    // its one box, for telling what a curved or slanting mesh hides, and which part of it faces away. The mesh orders
    // each level's triangles so that those of a run turn about one way and lie close together.
    static constexpr std::size_t kClusterTriangles = 64;
    std::span<const MeshCluster> Clusters(std::size_t level) const { return clusters[level]; }

    // The index of the coarsest level that strays no more than this.
    std::size_t LevelFor(float error) const;

    // The vertices that a level uses, in their order, and where each lies among them.
    std::pair<std::vector<Vertex>, VertexPlaces> Compact(std::size_t level) const;

private:
    // Each level's triangles in clusters that turn one way and lie close together; the same order again for triangles
    // so ordered.
    Mesh(std::vector<Vertex> vertices, std::vector<MeshLevel> levels, std::optional<Bounds> kept);
    void OrderTriangles();
    void FindClusters();

    std::vector<Vertex> vertices;
    std::vector<MeshLevel> levels;
    Bounds bounds;
    std::vector<std::vector<MeshCluster>> clusters;
};

} // namespace soma

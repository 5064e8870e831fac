#pragma once

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/io/image.h"

#include <glm/gtc/type_precision.hpp>

#include <optional>
#include <span>

namespace soma {

struct Vertex {
    Vec3 position{};
    // Scaled to ±127.
    glm::i8vec3 packedNormal{};
    // The share of the light around the vertex that reaches it, 255 for all of it: what nearby surfaces, its own
    // included, shade it from. It dims the soft light more than the key light.
    std::uint8_t occlusion = 255;
    // Linear, and multiplied with the material's colour.
    Pixel tint{255, 255, 255, 255};

    Vec3 Normal() const { return Normalized(Vec3(packedNormal)); }
    void SetNormal(Vec3 normal) { packedNormal = glm::round(Normalized(normal) * 127.0f); }
    float Occlusion() const { return occlusion / 255.0f; }
};

// Gives each vertex the mean of the normals of the triangles that use it, weighed by their areas; a vertex that no
// triangle with an area uses keeps its normal. Triangles run clockwise seen from outside.
void SetNormalsFromTriangles(std::span<Vertex> vertices, std::span<const std::uint32_t> indices);

struct MeshLevel {
    // Triangles, clockwise seen from outside.
    std::vector<std::uint32_t> indices;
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

    // A level with only the vertices that it uses.
    std::pair<std::vector<Vertex>, std::vector<std::uint32_t>> Compact(std::size_t level) const;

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

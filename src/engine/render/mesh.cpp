#include "engine/render/mesh.h"

#include <meshoptimizer.h>

namespace soma {

namespace {

constexpr float kFinestError = 0.000125f;
constexpr float kCoarsestError = 0.016f;
constexpr std::size_t kFewestIndices = 3 * 16;
// Far beyond any scene, and small enough that products of coordinates stay finite.
constexpr float kFarthestCoordinate = 1e6f;
// The box of a mesh is cut this many times each way for its pieces.
constexpr int kPieceCuts = 4;

} // namespace

void SetNormalsFromTriangles(std::span<Vertex> vertices, std::span<const std::uint32_t> indices) {
    std::vector<Vec3> normals(vertices.size(), Vec3(0));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const Vec3 face =
            glm::cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
        normals[a] += face, normals[b] += face, normals[c] += face;
    }
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        // The faces of a thin vessel are too small for Normalized, which takes them for none.
        if (const float length = glm::length(normals[v]); length > 0)
            vertices[v].SetNormal(normals[v] / length);
    }
}

Mesh::Mesh(std::vector<Vertex> allVertices, std::vector<MeshLevel> allLevels)
    : vertices(std::move(allVertices)), levels(std::move(allLevels)) {
    if (vertices.empty() || levels.empty())
        throw std::invalid_argument("A mesh is empty");
    for (const MeshLevel& level : levels)
        if (level.indices.empty() || level.indices.size() % 3 != 0 ||
            std::ranges::max(level.indices) >= vertices.size())
            throw std::invalid_argument("The triangles of a mesh do not fit its vertices");
    bounds = {vertices.front().position, vertices.front().position};
    for (const Vertex& vertex : vertices) {
        if (!(glm::length(vertex.position) < kFarthestCoordinate))
            throw std::invalid_argument("A vertex of a mesh is out of range");
        bounds.Encapsulate(vertex.position);
    }
    FindPieces();
}

Mesh::Mesh(std::vector<Vertex> allVertices, std::vector<MeshLevel> allLevels, const Bounds& kept)
    : Mesh(std::move(allVertices), std::move(allLevels)) {
    if (!(glm::all(glm::lessThanEqual(kept.min, bounds.min)) && glm::all(glm::lessThanEqual(bounds.max, kept.max))))
        throw std::invalid_argument("The box of a mesh does not hold its vertices");
    bounds = kept;
    FindPieces();
}

void Mesh::FindPieces() {
    // Each triangle goes to the cell of the box that holds its middle, and the cell grows to hold it whole.
    std::array<std::optional<Bounds>, kPieceCuts * kPieceCuts * kPieceCuts> cells;
    const Vec3 size = bounds.Size();
    const Vec3 perCell = glm::mix(Vec3(0), Vec3(kPieceCuts) / size, glm::greaterThan(size, Vec3(0)));
    for (const MeshLevel& level : levels)
        for (std::size_t first = 0; first < level.indices.size(); first += 3) {
            const Vec3 a = vertices[level.indices[first]].position;
            const Vec3 b = vertices[level.indices[first + 1]].position;
            const Vec3 c = vertices[level.indices[first + 2]].position;
            const Vec3 at = ((a + b + c) / 3.0f - bounds.min) * perCell;
            // Clamped before it becomes a whole number, as a box too thin for its size gives infinities.
            const auto cut = [](float along) {
                return along >= 1 ? static_cast<int>(std::min(along, static_cast<float>(kPieceCuts - 1))) : 0;
            };
            const glm::ivec3 cell{cut(at.x), cut(at.y), cut(at.z)};
            std::optional<Bounds>& piece =
                cells[static_cast<std::size_t>((cell.z * kPieceCuts + cell.y) * kPieceCuts + cell.x)];
            for (const Vec3 corner : {a, b, c})
                Encapsulate(piece, {corner, corner});
        }
    pieces.clear();
    for (const std::optional<Bounds>& cell : cells)
        if (cell)
            pieces.push_back(*cell);
}

std::shared_ptr<const Mesh> Mesh::WithLevels(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                                             float finest) {
    const auto mesh = std::make_shared<Mesh>(std::move(vertices), std::vector<MeshLevel>{{std::move(indices)}});
    // The simplifier takes an unused vertex at the place of a used one for a seam, which it must keep.
    std::tie(mesh->vertices, mesh->levels.front().indices) = mesh->Compact(0);
    if (const float scale =
            meshopt_simplifyScale(&mesh->vertices.front().position.x, mesh->vertices.size(), sizeof(Vertex));
        finest > 0 && scale > 0) {
        std::vector<std::uint32_t>& all = mesh->levels.front().indices;
        std::vector<std::uint32_t> simplified(all.size());
        simplified.resize(meshopt_simplify(simplified.data(), all.data(), all.size(),
                                           &mesh->vertices.front().position.x, mesh->vertices.size(), sizeof(Vertex),
                                           std::min(kFewestIndices, all.size()), finest / scale, 0, nullptr));
        if (!simplified.empty()) {
            all = std::move(simplified);
            std::tie(mesh->vertices, mesh->levels.front().indices) = mesh->Compact(0);
        }
    }
    const float* positions = &mesh->vertices.front().position.x;
    const std::size_t count = mesh->vertices.size();
    const float scale = meshopt_simplifyScale(positions, count, sizeof(Vertex));

    for (float limit = kFinestError; limit <= kCoarsestError && scale > 0; limit *= 2) {
        const std::vector<std::uint32_t>& finest = mesh->levels.front().indices;
        MeshLevel level{std::vector<std::uint32_t>(finest.size())};
        level.indices.resize(meshopt_simplify(level.indices.data(), finest.data(), finest.size(), positions, count,
                                              sizeof(Vertex), std::min(kFewestIndices, finest.size()), limit / scale, 0,
                                              &level.error));
        level.error *= scale;
        // A level must save enough to be worth its memory.
        if (!level.indices.empty() && level.indices.size() * 4 <= mesh->levels.back().indices.size() * 3)
            mesh->levels.push_back({{level.indices.begin(), level.indices.end()}, level.error});
    }
    for (MeshLevel& level : mesh->levels)
        meshopt_optimizeVertexCache(level.indices.data(), level.indices.data(), level.indices.size(), count);
    mesh->FindPieces();
    return mesh;
}

std::size_t Mesh::LevelFor(float error) const {
    std::size_t level = 0;
    while (level + 1 < levels.size() && levels[level + 1].error <= error)
        ++level;
    return level;
}

std::pair<std::vector<Vertex>, std::vector<std::uint32_t>> Mesh::Compact(std::size_t level) const {
    std::vector<std::uint32_t> indices = levels[level].indices;
    std::vector<Vertex> used(vertices.size());
    used.resize(meshopt_optimizeVertexFetch(used.data(), indices.data(), indices.size(), vertices.data(),
                                            vertices.size(), sizeof(Vertex)));
    return {std::move(used), std::move(indices)};
}

} // namespace soma

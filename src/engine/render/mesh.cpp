#include "engine/render/mesh.h"

#include <meshoptimizer.h>

#include <numeric>

namespace soma {

namespace {

constexpr float kFinestError = 0.000125f;
constexpr float kCoarsestError = 0.016f;
constexpr std::size_t kFewestIndices = 3 * 16;
// Far beyond any scene, and small enough that products of coordinates stay finite.
constexpr float kFarthestCoordinate = 1e6f;
// Of the angle between the edges of a triangle, the least sine whose normal tells which way it faces.
constexpr float kThinnestFace = 1e-4f;
// Room for rounding in the test of a cone of normals, as a share of the distances.
constexpr float kConeSlack = 1e-3f;
// The directions of faces are told apart in this many steps each way, of a square that folds onto all of them.
constexpr int kTurnSteps = 4;
constexpr std::uint32_t kTurns = kTurnSteps * kTurnSteps;
// The places of triangles are told apart to a thousandth of their mesh's box each way.
constexpr float kOrderSteps = 1023;
// A triangle's key for ordering: the way it turns, its place in ten bits each way, and its number.
constexpr int kPlaceBits = 30;
constexpr int kTriangleBits = 64 - 5 - kPlaceBits;
static_assert(kTurns < 32);
constexpr std::size_t kMostTriangles = std::size_t{1} << kTriangleBits;

// Spreads the ten lowest bits of a number to every third bit.
std::uint32_t Spread3(std::uint32_t bits) {
    bits &= 0x3FF;
    bits = (bits | (bits << 16)) & 0x030000FF;
    bits = (bits | (bits << 8)) & 0x0300F00F;
    bits = (bits | (bits << 4)) & 0x030C30C3;
    return (bits | (bits << 2)) & 0x09249249;
}

// Which way a triangle's face turns: one of kTurns squares of its normal folded onto an octahedron, which cut the
// directions into patches of about the same size; kTurns for none.
std::uint32_t TurnOf(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 face = glm::cross(b - a, c - a);
    const float sum = std::abs(face.x) + std::abs(face.y) + std::abs(face.z);
    if (!(sum > 0) || !std::isfinite(sum))
        return kTurns;
    Vec2 folded = Vec2(face) / sum;
    if (face.z < 0)
        folded = (1.0f - glm::abs(Vec2(folded.y, folded.x))) * glm::sign(folded);
    const glm::ivec2 square = glm::clamp(glm::ivec2((folded + 1.0f) * 0.5f * float(kTurnSteps)), 0, kTurnSteps - 1);
    return static_cast<std::uint32_t>(square.y * kTurnSteps + square.x);
}

} // namespace

MeshIndices::MeshIndices(std::vector<std::uint32_t> indices) {
    if (std::ranges::all_of(indices,
                            [](std::uint32_t index) { return index <= std::numeric_limits<std::uint16_t>::max(); }))
        narrow.assign(indices.begin(), indices.end());
    else
        wide = std::move(indices);
}

MeshIndices MeshIndices::InOrder(std::span<const std::uint32_t> triangles) const {
    MeshIndices ordered;
    const auto reorder = [&](const auto& from, auto& into) {
        into.reserve(triangles.size() * 3);
        for (const std::uint32_t triangle : triangles)
            into.insert(into.end(), {from[3 * triangle], from[3 * triangle + 1], from[3 * triangle + 2]});
    };
    if (Narrow())
        reorder(narrow, ordered.narrow);
    else
        reorder(wide, ordered.wide);
    return ordered;
}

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
    : Mesh(std::move(allVertices), std::move(allLevels), std::nullopt) {}

Mesh::Mesh(std::vector<Vertex> allVertices, std::vector<MeshLevel> allLevels, const Bounds& kept)
    : Mesh(std::move(allVertices), std::move(allLevels), std::optional<Bounds>(kept)) {}

Mesh::Mesh(std::vector<Vertex> allVertices, std::vector<MeshLevel> allLevels, std::optional<Bounds> kept)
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
    // The triangles are ordered and cut into clusters within the box, so a kept box comes first.
    if (kept) {
        if (!(glm::all(glm::lessThanEqual(kept->min, bounds.min)) &&
              glm::all(glm::lessThanEqual(bounds.max, kept->max))))
            throw std::invalid_argument("The box of a mesh does not hold its vertices");
        bounds = *kept;
    }
    OrderTriangles();
    FindClusters();
}

bool MeshCluster::FacesAway(Vec3 eye) const {
    if (spread <= 0)
        return false;
    // A triangle turns away when the eye lies behind its plane. Its normal lies within the cone and its points within
    // the sphere around the box, so this holds for all of them when the way from the eye to the middle stays within a
    // right angle less the cone's of the axis, however far the sphere reaches.
    const Vec3 away = box.Center() - eye;
    const float reach = glm::length(box.Extents());
    const float distance = glm::length(away);
    const float sine = std::sqrt(std::max(0.0f, 1 - spread * spread));
    return glm::dot(axis, away) - reach > (distance + reach) * sine + kConeSlack * (distance + reach);
}

void Mesh::OrderTriangles() {
    // A box too thin for its size would give infinities, and a flat one none.
    Vec3 perStep(0);
    for (int axis = 0; axis < 3; ++axis)
        if (const float steps = kOrderSteps / bounds.Size()[axis]; bounds.Size()[axis] > 0 && std::isfinite(steps))
            perStep[axis] = steps;
    for (MeshLevel& level : levels) {
        const IndexSpan indices = level.indices;
        // Of each triangle, the way its face turns, then its place along a curve that keeps near places together, and
        // below them its number.
        const std::size_t count = indices.size() / 3;
        if (count > kMostTriangles)
            throw std::invalid_argument("A level of a mesh has too many triangles");
        std::vector<std::uint64_t> keys(count);
        for (std::uint32_t triangle = 0; triangle < keys.size(); ++triangle) {
            const Vec3 a = vertices[indices[3 * triangle]].position;
            const Vec3 b = vertices[indices[3 * triangle + 1]].position;
            const Vec3 c = vertices[indices[3 * triangle + 2]].position;
            const std::uint64_t turn = TurnOf(a, b, c);
            const glm::uvec3 step = glm::clamp(((a + b + c) / 3.0f - bounds.min) * perStep, 0.0f, kOrderSteps);
            const std::uint64_t place = Spread3(step.x) | Spread3(step.y) << 1 | Spread3(step.z) << 2;
            keys[triangle] = (turn << kPlaceBits | place) << kTriangleBits | triangle;
        }
        std::ranges::sort(keys);
        std::vector<std::uint32_t> order(count);
        bool reordered = false;
        for (std::size_t at = 0; at < count; ++at) {
            order[at] = static_cast<std::uint32_t>(keys[at] & ((std::uint64_t{1} << kTriangleBits) - 1));
            reordered = reordered || order[at] != at;
        }
        // A mesh read back as it was written is in this order already, and keeps its indices without a second copy
        // of them.
        std::vector<std::uint64_t>().swap(keys);
        if (reordered)
            level.indices = level.indices.InOrder(order);
    }
}

void Mesh::FindClusters() {
    clusters.assign(levels.size(), {});
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const IndexSpan indices = levels[level].indices;
        std::vector<MeshCluster>& runs = clusters[level];
        std::vector<Vec3> normals;
        // A run ends after kClusterTriangles, or where the way the triangles turn changes.
        const auto turnAt = [&](std::size_t corner) {
            return TurnOf(vertices[indices[corner]].position, vertices[indices[corner + 1]].position,
                          vertices[indices[corner + 2]].position);
        };
        for (std::size_t first = 0; first < indices.size();) {
            const std::uint32_t turn = turnAt(first);
            std::size_t end = first + 3;
            while (end < indices.size() && end - first < 3 * kClusterTriangles && turnAt(end) == turn)
                end += 3;
            MeshCluster run{.first = static_cast<std::uint32_t>(first / 3),
                            .count = static_cast<std::uint32_t>((end - first) / 3),
                            .box = {vertices[indices[first]].position, vertices[indices[first]].position}};
            normals.clear();
            bool everyWay = false;
            for (std::size_t corner = first; corner < end; corner += 3) {
                const Vec3 a = vertices[indices[corner]].position;
                const Vec3 b = vertices[indices[corner + 1]].position;
                const Vec3 c = vertices[indices[corner + 2]].position;
                for (const Vec3 point : {a, b, c})
                    run.box.Encapsulate(point);
                // Clockwise seen from outside, in a left-handed space.
                const Vec3 face = glm::cross(b - a, c - a);
                const float length = glm::length(face);
                // Too thin to have a direction that can be trusted, yet perhaps drawn.
                if (!(length > kThinnestFace * glm::length(b - a) * glm::length(c - a)))
                    everyWay = true;
                else
                    normals.push_back(face / length);
            }
            first = end;
            if (!everyWay && !normals.empty()) {
                Vec3 sum(0);
                for (const Vec3 normal : normals)
                    sum += normal;
                if (const float length = glm::length(sum); length > 0) {
                    run.axis = sum / length;
                    run.spread = 1;
                    for (const Vec3 normal : normals)
                        run.spread = std::min(run.spread, glm::dot(run.axis, normal));
                    // Rounding in the products above.
                    run.spread -= kConeSlack;
                }
            }
            runs.push_back(run);
        }
        // Kept for the life of the mesh, so without the room that growing left.
        runs.shrink_to_fit();
    }
}

namespace {

// The vertices that the indices use, in the order of their first use, and the indices renumbered to them.
void KeepUsedVertices(std::vector<Vertex>& vertices, MeshIndices& given) {
    std::vector<std::uint32_t> indices = given;
    // A table of where each vertex goes rather than room for every vertex: a coarse level uses few of them.
    std::vector<std::uint32_t> remap(vertices.size());
    std::vector<Vertex> used(
        meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertices.size()));
    meshopt_remapVertexBuffer(used.data(), vertices.data(), vertices.size(), sizeof(Vertex), remap.data());
    meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());
    vertices = std::move(used);
    given = MeshIndices(std::move(indices));
}

} // namespace

std::shared_ptr<const Mesh> Mesh::WithLevels(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                                             float finest) {
    const auto mesh = std::make_shared<Mesh>(std::move(vertices), std::vector<MeshLevel>{{std::move(indices)}});
    // The simplifier takes an unused vertex at the place of a used one for a seam, which it must keep.
    KeepUsedVertices(mesh->vertices, mesh->levels.front().indices);
    if (const float scale =
            meshopt_simplifyScale(&mesh->vertices.front().position.x, mesh->vertices.size(), sizeof(Vertex));
        finest > 0 && scale > 0) {
        const std::vector<std::uint32_t> all = mesh->levels.front().indices;
        std::vector<std::uint32_t> simplified(all.size());
        simplified.resize(meshopt_simplify(simplified.data(), all.data(), all.size(),
                                           &mesh->vertices.front().position.x, mesh->vertices.size(), sizeof(Vertex),
                                           std::min(kFewestIndices, all.size()), finest / scale, 0, nullptr));
        if (!simplified.empty()) {
            mesh->levels.front().indices = std::move(simplified);
            KeepUsedVertices(mesh->vertices, mesh->levels.front().indices);
        }
    }
    const float* positions = &mesh->vertices.front().position.x;
    const std::size_t count = mesh->vertices.size();
    const float scale = meshopt_simplifyScale(positions, count, sizeof(Vertex));

    const std::vector<std::uint32_t> all = mesh->levels.front().indices;
    for (float limit = kFinestError; limit <= kCoarsestError && scale > 0; limit *= 2) {
        std::vector<std::uint32_t> indices(all.size());
        float error = 0;
        indices.resize(meshopt_simplify(indices.data(), all.data(), all.size(), positions, count, sizeof(Vertex),
                                        std::min(kFewestIndices, all.size()), limit / scale, 0, &error));
        // A level must save enough to be worth its memory.
        if (!indices.empty() && indices.size() * 4 <= mesh->levels.back().indices.size() * 3)
            mesh->levels.push_back({std::move(indices), error * scale});
    }
    mesh->OrderTriangles();
    mesh->FindClusters();
    return mesh;
}

std::size_t Mesh::LevelFor(float error) const {
    std::size_t level = 0;
    while (level + 1 < levels.size() && levels[level + 1].error <= error)
        ++level;
    return level;
}

VertexPlaces::VertexPlaces(std::vector<std::uint64_t> usedGiven) : used(std::move(usedGiven)) {
    before.reserve(used.size());
    std::uint32_t count = 0;
    for (const std::uint64_t word : used) {
        before.push_back(count);
        count += static_cast<std::uint32_t>(std::popcount(word));
    }
}

std::pair<std::vector<Vertex>, VertexPlaces> Mesh::Compact(std::size_t level) const {
    const IndexSpan indices = levels[level].indices;
    std::vector<std::uint64_t> used((vertices.size() + 63) / 64);
    for (std::size_t at = 0; at < indices.size(); ++at)
        used[indices[at] >> 6] |= std::uint64_t{1} << (indices[at] & 63);
    std::vector<Vertex> kept;
    kept.reserve(std::transform_reduce(used.begin(), used.end(), std::size_t{0}, std::plus<>(),
                                       [](std::uint64_t word) { return std::popcount(word); }));
    for (std::size_t word = 0; word < used.size(); ++word)
        for (std::uint64_t bits = used[word]; bits != 0; bits &= bits - 1)
            kept.push_back(vertices[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    if (kept.size() == vertices.size())
        return {std::move(kept), VertexPlaces()};
    return {std::move(kept), VertexPlaces(std::move(used))};
}

} // namespace soma

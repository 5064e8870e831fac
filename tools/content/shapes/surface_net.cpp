#include "tools/content/shapes/surface_net.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace soma::content {

namespace {

constexpr int kBlock = 4; // Cells along a block's edge.
constexpr int kSamples = kBlock + 1;

using Index3 = glm::ivec3;

class SurfaceNet {
public:
    SurfaceNet(const RegionalField& field, const SurfaceGrid& grid) : field(field), cell(grid.cell) {
        origin = grid.extent.min - Vec3(2 * cell);
        const Vec3 size = grid.extent.Size() + Vec3(4 * cell);
        cells = Index3(glm::ceil(size / cell));
        blocks = (cells + Index3(kBlock - 1)) / kBlock;
    }

    SurfaceMesh Run() {
        int root = 1;
        while (root < std::max({blocks.x, blocks.y, blocks.z}))
            root *= 2;
        FindBlocks(Index3(0), root);
        // A blend of bellies can be steeper than the search allows for, and the search then passes over a block that
        // the surface crosses, which would leave a hole; the surface is followed from block to block across every face
        // it crosses, so that it stays closed.
        for (std::size_t b = 0; b < active.size(); ++b) {
            SampleBlock(active[b]);
            FollowSurface(b);
        }
        for (const Block& block : active)
            Connect(block);
        return std::move(mesh);
    }

private:
    struct Block {
        Index3 corner; // In cells.
        std::vector<float> values;
        std::unique_ptr<SurfaceField> local; // The field near the block.
    };

    Vec3 SampleAt(Index3 sample) const { return origin + Vec3(sample) * cell; }

    std::int64_t CellKey(Index3 c) const { return (static_cast<std::int64_t>(c.z) * cells.y + c.y) * cells.x + c.x; }

    std::int64_t BlockKey(Index3 b) const { return (static_cast<std::int64_t>(b.z) * blocks.y + b.y) * blocks.x + b.x; }

    // Halves the grid wherever the surface may pass; a field is no steeper than 1, give or take its approximations.
    void FindBlocks(Index3 at, int size) {
        if (at.x >= blocks.x || at.y >= blocks.y || at.z >= blocks.z)
            return;
        const float span = static_cast<float>(size * kBlock) * cell;
        const Vec3 center = origin + Vec3(at * kBlock) * cell + Vec3(span * 0.5f);
        const float reach = span * 0.8660254f * 1.25f + cell;
        if (std::abs(field.Distance(center)) > reach)
            return;
        if (size == 1) {
            blockIndex.emplace(BlockKey(at), active.size());
            active.push_back({at * kBlock, {}});
            return;
        }
        const int half = size / 2;
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    FindBlocks(at + Index3(x, y, z) * half, half);
    }

    // Differences for gradients and steps onto the surface stay within a cell of the block.
    void SampleBlock(Block& block) const {
        const Vec3 low = SampleAt(block.corner);
        block.local = field.Around({low, low + Vec3(kBlock * cell)}, 3 * cell);
        block.values.resize(kSamples * kSamples * kSamples);
        for (int z = 0; z < kSamples; ++z)
            for (int y = 0; y < kSamples; ++y)
                for (int x = 0; x < kSamples; ++x)
                    block.values[(z * kSamples + y) * kSamples + x] =
                        block.local->Distance(SampleAt(block.corner + Index3(x, y, z)));
    }

    // Adds the neighbours across each face of the block that the surface crosses, unless they are there already.
    void FollowSurface(std::size_t b) {
        for (int axis = 0; axis < 3; ++axis) {
            for (const int face : {0, kBlock}) {
                const Index3 neighbour =
                    active[b].corner / kBlock + Index3(axis == 0, axis == 1, axis == 2) * (face == 0 ? -1 : 1);
                if (glm::any(glm::lessThan(neighbour, Index3(0))) ||
                    glm::any(glm::greaterThanEqual(neighbour, blocks)) || blockIndex.contains(BlockKey(neighbour)))
                    continue;
                bool inside = false, outside = false;
                for (int u = 0; u < kSamples; ++u)
                    for (int v = 0; v < kSamples; ++v) {
                        Index3 local;
                        local[axis] = face;
                        local[(axis + 1) % 3] = u;
                        local[(axis + 2) % 3] = v;
                        (ValueIn(active[b], local) < 0 ? inside : outside) = true;
                    }
                if (inside && outside) {
                    blockIndex.emplace(BlockKey(neighbour), active.size());
                    active.push_back({neighbour * kBlock, {}});
                }
            }
        }
    }

    static float ValueIn(const Block& block, Index3 local) {
        return block.values[(local.z * kSamples + local.y) * kSamples + local.x];
    }

    // The field at the eight corners of a cell, from its block when that was sampled.
    std::array<float, 8> Corners(Index3 c) const {
        std::array<float, 8> values;
        const auto found = blockIndex.find(BlockKey(c / kBlock));
        for (int i = 0; i < 8; ++i) {
            const Index3 corner = c + Index3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
            values[i] = found != blockIndex.end() ? ValueIn(active[found->second], corner - c / kBlock * kBlock)
                                                  : field.Distance(SampleAt(corner));
        }
        return values;
    }

    // The vertex of a cell the surface crosses: the mean of the crossings on its edges, then one step onto the surface.
    std::uint32_t VertexOf(Index3 c) {
        const auto [found, added] = vertexIndex.try_emplace(CellKey(c), 0);
        if (!added)
            return found->second;
        const std::array<float, 8> values = Corners(c);
        Vec3 sum(0);
        int crossings = 0;
        for (int i = 0; i < 8; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                const int j = i | (1 << axis);
                if (j == i || (values[i] < 0) == (values[j] < 0))
                    continue;
                const float t = values[i] / (values[i] - values[j]);
                const Vec3 a(i & 1, (i >> 1) & 1, (i >> 2) & 1);
                const Vec3 b(j & 1, (j >> 1) & 1, (j >> 2) & 1);
                sum += Lerp(a, b, t);
                ++crossings;
            }
        const auto block = blockIndex.find(BlockKey(c / kBlock));
        const SurfaceField& near =
            block != blockIndex.end() ? *active[block->second].local : static_cast<const SurfaceField&>(field);
        const Vec3 low = SampleAt(c);
        Vec3 position = low + (crossings > 0 ? sum / static_cast<float>(crossings) : Vec3(0.5f)) * cell;
        // One step along the gradient puts the vertex on the surface; only the gradient's direction is trusted, as
        // differences across a crease shorten it. The normal is the gradient at the mean, within a tenth of a cell.
        const Vec3 normal = Gradient(near, position);
        position -= Normalized(normal) * near.Distance(position);
        position = glm::clamp(position, low - Vec3(cell * 0.5f), low + Vec3(cell * 1.5f));
        Vertex& vertex = mesh.vertices.emplace_back();
        vertex.position = position;
        vertex.SetNormal(normal != Vec3(0) ? normal : kUp);
        found->second = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
        return found->second;
    }

    Vec3 Gradient(const SurfaceField& near, Vec3 point) const {
        const float step = cell * 0.5f;
        const auto difference = [&](Vec3 axis) {
            return near.Distance(point + axis * step) - near.Distance(point - axis * step);
        };
        return Vec3(difference(kRight), difference(kUp), difference(kForward)) / (2 * step);
    }

    // A quad around every edge the surface crosses, joining the vertices of the four cells that share the edge.
    void Connect(const Block& block) {
        for (int z = 0; z < kBlock; ++z)
            for (int y = 0; y < kBlock; ++y)
                for (int x = 0; x < kBlock; ++x) {
                    const Index3 local(x, y, z);
                    const float here = ValueIn(block, local);
                    for (int axis = 0; axis < 3; ++axis) {
                        Index3 next = local;
                        ++next[axis];
                        const float there = ValueIn(block, next);
                        if ((here < 0) != (there < 0))
                            AddQuad(block.corner + local, axis, here < 0);
                    }
                }
    }

    void AddQuad(Index3 sample, int axis, bool insideFirst) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        std::array<Index3, 4> around;
        constexpr int kOffsets[4][2] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}};
        for (int i = 0; i < 4; ++i) {
            around[i] = sample;
            around[i][u] += kOffsets[i][0];
            around[i][v] += kOffsets[i][1];
            if (glm::any(glm::lessThan(around[i], Index3(0))) || glm::any(glm::greaterThanEqual(around[i], cells)))
                return;
        }
        // Seen from the outside, the cells run clockwise when the inside lies on the low side of the edge.
        if (!insideFirst)
            std::swap(around[1], around[3]);
        std::array<std::uint32_t, 4> corner;
        for (int i = 0; i < 4; ++i)
            corner[i] = VertexOf(around[i]);
        const auto at = [&](int i) { return mesh.vertices[corner[i]].position; };
        // Splitting along the shorter diagonal gives the better pair of triangles.
        if (SquaredLength(at(0) - at(2)) <= SquaredLength(at(1) - at(3)))
            mesh.indices.insert(mesh.indices.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
        else
            mesh.indices.insert(mesh.indices.end(), {corner[0], corner[1], corner[3], corner[1], corner[2], corner[3]});
    }

    const RegionalField& field;
    float cell;
    Vec3 origin{};
    Index3 cells{}, blocks{};
    std::vector<Block> active;
    std::unordered_map<std::int64_t, std::size_t> blockIndex;
    std::unordered_map<std::int64_t, std::uint32_t> vertexIndex;
    SurfaceMesh mesh;
};

} // namespace

SurfaceMesh MeshField(const RegionalField& field, const SurfaceGrid& grid) {
    return SurfaceNet(field, grid).Run();
}

} // namespace soma::content

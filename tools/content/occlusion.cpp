#include "tools/content/occlusion.h"

#include "engine/io/crypto.h"
#include "engine/physics/colliders.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>

#include <numbers>

namespace soma::content {

namespace {

// Rays spread evenly over the hemisphere, weighed by how squarely they face it, as the light of a clear sky falls.
constexpr int kRays = 32;
// The rays hit each mesh at a coarser level, and leave from this far outside the surface, beyond how far that level
// strays from it, so that a flat surface does not shade itself.
constexpr float kCoarseError = 0.0005f;
constexpr float kLift = 0.0006f;
constexpr int kSmoothingRounds = 2;
// A share of a mesh's vertices, so that a large one does not work alone at the end.
constexpr std::size_t kChunk = 4096;
constexpr int kDeepest = 4;
// Stands for the method in the keys, so that a change to it casts again.
constexpr std::string_view kMethod = "occlusion 1";

std::string DigestOf(const Mesh& mesh) {
    std::string bytes;
    for (const Vertex& vertex : mesh.Vertices())
        bytes.append(reinterpret_cast<const char*>(&vertex.position), sizeof vertex.position);
    const std::vector<std::uint32_t>& indices = mesh.Levels().front().indices;
    bytes.append(reinterpret_cast<const char*>(indices.data()), indices.size() * sizeof(std::uint32_t));
    return crypto::Sha256(bytes);
}

// Two directions across the normal, which is of unit length.
std::pair<Vec3, Vec3> Across(Vec3 normal) {
    const float sign = std::copysign(1.0f, normal.z);
    const float a = -1 / (sign + normal.z);
    const float b = normal.x * normal.y * a;
    return {{1 + sign * normal.x * normal.x * a, sign * b, -sign * normal.x},
            {b, sign + normal.y * normal.y * a, -normal.y}};
}

// The same turn of the pattern for a vertex in every build, and a different one from its neighbours', so that the
// pattern's stripes do not line up across the surface.
float TurnOf(std::size_t vertex) {
    std::uint32_t hash = static_cast<std::uint32_t>(vertex) * 2654435761u;
    hash ^= hash >> 15;
    return static_cast<float>(hash) / 4294967296.0f * 2 * std::numbers::pi_v<float>;
}

// 1 where nothing lies within reach of a vertex, less the nearer and more of its hemisphere the surfaces around cover.
float OpenShare(Vec3 position, Vec3 normal, std::size_t vertex, std::span<const Occluders* const> occluders) {
    const auto [u, v] = Across(normal);
    const Vec3 origin = position + normal * kLift;
    const float turn = TurnOf(vertex);
    constexpr float kGolden = 2.39996323f;
    float covered = 0;
    for (int ray = 0; ray < kRays; ++ray) {
        const float radius = std::sqrt((static_cast<float>(ray) + 0.5f) / kRays);
        const float angle = turn + kGolden * static_cast<float>(ray);
        const Vec3 direction =
            u * (radius * std::cos(angle)) + v * (radius * std::sin(angle)) + normal * std::sqrt(1 - radius * radius);
        float nearest = kOcclusionReach;
        for (const Occluders* by : occluders)
            if (const std::optional<float> hit = by->Nearest(origin, direction, nearest))
                nearest = *hit;
        covered += 1 - nearest / kOcclusionReach;
    }
    return 1 - covered / kRays;
}

// Evens out what the few rays leave uneven from vertex to vertex.
void Smooth(std::vector<float>& open, const Mesh& mesh) {
    std::vector<Vec2> sums(open.size(), Vec2(0));
    const std::vector<std::uint32_t>& indices = mesh.Levels().front().indices;
    for (int round = 0; round < kSmoothingRounds; ++round) {
        std::ranges::fill(sums, Vec2(0));
        for (std::size_t corner = 0; corner < indices.size(); ++corner) {
            const std::uint32_t from = indices[corner];
            const std::uint32_t to = indices[corner - corner % 3 + (corner + 1) % 3];
            sums[from] += Vec2(open[to], 1);
            sums[to] += Vec2(open[from], 1);
        }
        for (std::size_t vertex = 0; vertex < open.size(); ++vertex)
            if (sums[vertex].y > 0)
                open[vertex] = 0.5f * open[vertex] + 0.5f * sums[vertex].x / sums[vertex].y;
    }
}

bool WithinReach(const Bounds& a, const Bounds& b) {
    return Bounds{a.min - kOcclusionReach, a.max + kOcclusionReach}.Intersects(b);
}

} // namespace

int OcclusionDepthOf(LayerCode primary) {
    switch (primary) {
    case LayerCode::Bone:
    case LayerCode::Cartilage:
    case LayerCode::Joint:
        return 0;
    case LayerCode::DeepMuscle:
        return 2;
    case LayerCode::MiddleMuscle:
        return 3;
    case LayerCode::SuperficialMuscle:
    case LayerCode::Muscle:
        return kDeepest;
    default:
        return 1;
    }
}

StructureMeshes BakeOcclusion(const Body& body, const StructureMeshes& meshes, const MeshCache& cache, unsigned threads,
                              const ProgressLine& progress) {
    const std::size_t count = meshes.size();
    std::vector<std::string> digests(count);
    ForEachIndex(count, threads, [&](std::size_t index) {
        if (meshes[index])
            digests[index] = DigestOf(*meshes[index]);
    });
    std::vector<int> depths(count);
    for (std::size_t index = 0; index < count; ++index)
        depths[index] = OcclusionDepthOf(body.structures[index].PrimaryLayer());
    const auto shades = [&](std::size_t by, std::size_t index) {
        return meshes[by] && depths[by] <= depths[index] &&
               WithinReach(meshes[index]->LocalBounds(), meshes[by]->LocalBounds());
    };

    // What the cache holds, by structure.
    std::vector<std::string> keys(count);
    std::vector<std::optional<std::string>> found(count);
    ForEachIndex(count, threads, [&](std::size_t index) {
        if (!meshes[index])
            return;
        // Its own surface first: two structures near one another are shaded by the same surfaces.
        std::string input = fmt::format("{}\n{}\n", kMethod, kRays) + digests[index];
        for (std::size_t by = 0; by < count; ++by)
            if (by != index && shades(by, index))
                input += digests[by];
        keys[index] = cache.KeyOf(input);
        if (std::optional<std::string> bytes = cache.FindBytes(keys[index]);
            bytes && bytes->size() == meshes[index]->Vertices().size())
            found[index] = std::move(bytes);
    });

    // The surfaces of each depth, made ready for rays only when something must be cast.
    std::vector<std::size_t> missing;
    for (std::size_t index = 0; index < count; ++index)
        if (meshes[index] && !found[index])
            missing.push_back(index);
    std::vector<std::unique_ptr<Occluders>> byDepth(kDeepest + 1);
    if (!missing.empty()) {
        ForEachIndex(byDepth.size(), threads, [&](std::size_t depth) {
            std::vector<std::shared_ptr<const Mesh>> members;
            for (std::size_t index = 0; index < count; ++index)
                if (meshes[index] && depths[index] == static_cast<int>(depth))
                    members.push_back(meshes[index]);
            if (!members.empty())
                byDepth[depth] = std::make_unique<Occluders>(std::move(members), kCoarseError);
        });
    }

    std::vector<std::vector<float>> open(count);
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    for (const std::size_t index : missing) {
        open[index].assign(meshes[index]->Vertices().size(), 1);
        for (std::size_t start = 0; start < open[index].size(); start += kChunk)
            chunks.emplace_back(index, start);
    }
    ForEachIndex(chunks.size(), threads, [&](std::size_t chunk) {
        const auto [index, start] = chunks[chunk];
        std::vector<const Occluders*> occluders;
        for (int depth = 0; depth <= depths[index]; ++depth)
            if (byDepth[depth])
                occluders.push_back(byDepth[depth].get());
        const std::vector<Vertex>& vertices = meshes[index]->Vertices();
        for (std::size_t vertex = start; vertex < std::min(start + kChunk, vertices.size()); ++vertex)
            if (const Vec3 normal = vertices[vertex].Normal(); normal != Vec3(0))
                open[index][vertex] = OpenShare(vertices[vertex].position, normal, vertex, occluders);
    });

    StructureMeshes baked(count);
    ForEachIndex(count, threads, [&](std::size_t index) {
        if (!meshes[index])
            return;
        std::string values;
        if (found[index]) {
            values = std::move(*found[index]);
        } else {
            Smooth(open[index], *meshes[index]);
            for (const float share : open[index])
                values.push_back(static_cast<char>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255)));
            cache.StoreBytes(keys[index], values);
        }
        std::vector<Vertex> vertices = meshes[index]->Vertices();
        for (std::size_t vertex = 0; vertex < vertices.size(); ++vertex)
            vertices[vertex].occlusion = static_cast<std::uint8_t>(values[vertex]);
        baked[index] = std::make_shared<Mesh>(std::move(vertices), meshes[index]->Levels());
    });
    std::set<std::string> used(keys.begin(), keys.end());
    used.erase("");
    cache.KeepOnly(used);
    if (progress)
        progress(fmt::format("occlusion of {} surfaces cast, {} kept from the last build", missing.size(),
                             count - missing.size() - static_cast<std::size_t>(std::ranges::count(meshes, nullptr))));
    return baked;
}

} // namespace soma::content

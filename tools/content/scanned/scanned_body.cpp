#include "tools/content/scanned/scanned_body.h"

#include "engine/text/text.h"
#include "tools/content/parallel.h"
#include "tools/content/scanned/mesh_names.h"

#include <fmt/format.h>
#include <meshoptimizer.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace soma::content {

namespace {

// A thin vessel simplified alone keeps at least this much of itself.
constexpr std::size_t kFewestIndices = 3 * 16;

// The errors of the coarser levels, in metres, from 2 to 32 mm by steps of a factor of the square root of 2. The viewer
// takes the coarsest level within a pixel, which steps of 2 left up to twice as fine as it needed: the moving whole
// body drew about a tenth more triangles. Finer levels than 2 mm, tried, cost the load a tenth more work for close-ups
// that drew as many triangles as before.
constexpr float kFirstCoarserError = 0.002f;
constexpr int kCoarserErrors = 9;

// The triangles within the error (relative to the size of the whole), and the error they reach.
std::pair<std::vector<std::uint32_t>, float>
Simplified(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices, float error, bool sloppy) {
    std::vector<std::uint32_t> simplified(indices.size());
    const float* positions = &vertices.front().position.x;
    const std::size_t target = std::min(kFewestIndices, indices.size());
    float reached = 0;
    simplified.resize(sloppy ? meshopt_simplifySloppy(simplified.data(), indices.data(), indices.size(), positions,
                                                      vertices.size(), sizeof(Vertex), target, error, &reached)
                             : meshopt_simplify(simplified.data(), indices.data(), indices.size(), positions,
                                                vertices.size(), sizeof(Vertex), target, error, 0, &reached));
    return {std::move(simplified), reached};
}

// The triangles of a mesh that lie on one side of the midline, for a paired structure that names a mesh of both sides
// ("Spinalis"). The right side is at -X.
ScanMesh HalfOn(const ScanMesh& mesh, BodySide side) {
    ScanMesh half{.file = mesh.file, .name = mesh.name, .corners = mesh.corners};
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const float x = mesh.corners[mesh.triangles[t]].x + mesh.corners[mesh.triangles[t + 1]].x +
                        mesh.corners[mesh.triangles[t + 2]].x;
        if (side == BodySide::Right ? x < 0 : x > 0)
            half.triangles.insert(half.triangles.end(), mesh.triangles.begin() + t, mesh.triangles.begin() + t + 3);
    }
    return half;
}

std::string FileName(const ScanMesh& mesh) {
    return std::filesystem::path(mesh.file).filename().string();
}

} // namespace

std::shared_ptr<const Mesh> ScannedSurface(std::span<const ScanMesh* const> parts) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const ScanMesh* part : parts) {
        const auto offset = static_cast<std::uint32_t>(vertices.size());
        std::ranges::copy(VerticesOf(*part), std::back_inserter(vertices));
        for (const std::uint32_t index : part->triangles)
            indices.push_back(offset + index);
    }
    if (indices.empty())
        return nullptr;
    // The simplifier would take a corner that no triangle uses, at the place of one that some do, for a seam to keep.
    vertices.resize(meshopt_optimizeVertexFetch(vertices.data(), indices.data(), indices.size(), vertices.data(),
                                                vertices.size(), sizeof(Vertex)));
    const float scale = meshopt_simplifyScale(&vertices.front().position.x, vertices.size(), sizeof(Vertex));
    if (scale > 0) {
        std::vector<std::uint32_t> finest = Simplified(vertices, indices, kScanFinestError / scale, false).first;
        if (!finest.empty())
            indices = std::move(finest);
    }
    // Only the vertices of the finest level, in the order it first uses them.
    meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), vertices.size());
    vertices.resize(meshopt_optimizeVertexFetch(vertices.data(), indices.data(), indices.size(), vertices.data(),
                                                vertices.size(), sizeof(Vertex)));

    std::vector<MeshLevel> levels{{std::move(indices), 0}};
    for (int step = 0; step < kCoarserErrors && scale > 0; ++step) {
        const float limit = kFirstCoarserError * std::pow(std::numbers::sqrt2_v<float>, static_cast<float>(step));
        const std::vector<std::uint32_t>& finest = levels.front().indices;
        // The simplifier keeps the shape of what it may not fold (borders, pieces that touch, many small pieces), and
        // the sloppy one then takes a coarser grid within the same error.
        auto [kept, keptError] = Simplified(vertices, finest, limit / scale, false);
        auto [sloppy, sloppyError] = Simplified(vertices, finest, limit / scale, true);
        if (!sloppy.empty() && sloppyError <= limit / scale && sloppy.size() < kept.size())
            std::tie(kept, keptError) = std::tie(sloppy, sloppyError);
        // A level must save enough to be worth its memory.
        if (kept.empty() || kept.size() * 4 > levels.back().indices.size() * 3)
            continue;
        meshopt_optimizeVertexCache(kept.data(), kept.data(), kept.size(), vertices.size());
        // The viewer takes the coarsest level under its limit by walking up the levels, so errors may not fall.
        levels.push_back({std::move(kept), std::max(keptError * scale, levels.back().error)});
    }
    return std::make_shared<Mesh>(std::move(vertices), std::move(levels));
}

ScanPlacement PlaceScan(const Body& body, std::span<const ScanMesh> scan, unsigned threads,
                        const ProgressLine& progress) {
    std::vector<std::string> names;
    for (const ScanMesh& mesh : scan)
        names.push_back(mesh.name);
    const MeshNames index(names);

    ScanPlacement placement{StructureMeshes(body.structures.size()), std::vector<bool>(scan.size())};
    std::vector<std::vector<std::size_t>> partsOf(body.structures.size());
    for (std::size_t structure = 0; structure < body.structures.size(); ++structure) {
        std::vector<std::size_t>& parts = partsOf[structure];
        for (const std::string& written : body.structures[structure].meshes) {
            const std::vector<std::size_t> found = index.Find(written, body.structures[structure].side);
            if (found.empty())
                placement.unmatched.push_back(fmt::format("{}: {}", body.structures[structure].name, written));
            for (const std::size_t mesh : found)
                if (std::ranges::find(parts, mesh) == parts.end())
                    parts.push_back(mesh);
        }
        for (const std::size_t mesh : parts)
            placement.placed[mesh] = true;
    }

    std::size_t shown = 0;
    const std::size_t count = body.structures.size();
    ForEachIndex(
        count, threads,
        [&](std::size_t structure) {
            const BodySide side = body.structures[structure].side;
            std::vector<ScanMesh> halves;
            halves.reserve(partsOf[structure].size());
            std::vector<const ScanMesh*> parts;
            for (const std::size_t mesh : partsOf[structure]) {
                if (side != BodySide::Midline && SideOfMeshName(scan[mesh].name) == BodySide::Midline)
                    parts.push_back(&halves.emplace_back(HalfOn(scan[mesh], side)));
                else
                    parts.push_back(&scan[mesh]);
            }
            // Each call fills its own slot.
            placement.meshes[structure] = ScannedSurface(parts);
        },
        [&](std::size_t done) {
            if (progress && (done * 10 / count > shown || done == count)) {
                shown = done * 10 / count;
                progress(fmt::format("scanned surfaces {}/{}", done, count));
            }
        });
    return placement;
}

std::string UnplacedList(std::span<const ScanMesh> scan, const ScanPlacement& placement) {
    const std::vector<bool>& placed = placement.placed;
    std::size_t named = 0, namedPlaced = 0;
    std::string unplaced, unnamed;
    for (std::size_t mesh = 0; mesh < scan.size(); ++mesh) {
        if (scan[mesh].name.empty()) {
            unnamed += fmt::format("{}\n", FileName(scan[mesh]));
            continue;
        }
        ++named;
        namedPlaced += placed[mesh];
        if (!placed[mesh])
            unplaced += fmt::format("{:<14}{}\n", FileName(scan[mesh]), scan[mesh].name);
    }
    const double share = named > 0 ? 100.0 * static_cast<double>(namedPlaced) / static_cast<double>(named) : 0;
    return fmt::format("# {} of the {} named meshes of the scan belong to a structure ({:.1f} %).\n"
                       "# The named meshes that no structure's 'meshes' line names:\n{}"
                       "# The meshes without a name:\n{}"
                       "# The 'meshes' lines that name no mesh of the scan:\n{}",
                       namedPlaced, named, share, unplaced, unnamed,
                       text::Join(placement.unmatched, "\n") + (placement.unmatched.empty() ? "" : "\n"));
}

} // namespace soma::content

#include "tools/content/hotspots.h"

#include "engine/io/files.h"

#include <algorithm>

namespace soma::content {
namespace {

// How far in front of its bounds the point lies from which the surface is looked for.
constexpr float kFrontMargin = 0.05f;

// The surface point nearest to a point in front of the structure's middle; the body faces -Z.
Pin FrontPoint(const Mesh& mesh) {
    const Bounds& bounds = mesh.LocalBounds();
    return SnapToSurface(bounds.Center() - kForward * (bounds.Extents().z + kFrontMargin), &mesh);
}

} // namespace

HotspotFile HotspotsOf(const Body& body, const StructureMeshes& meshes) {
    HotspotFile file;
    for (std::size_t index = 0; index < body.structures.size() && index < meshes.size(); ++index) {
        const Structure& structure = body.structures[index];
        if (!structure.detail || structure.side == BodySide::Left || !meshes[index])
            continue;
        const auto [position, outward] = FrontPoint(*meshes[index]);
        file.entries.push_back({.name = structure.name,
                                .partName = *structure.detail + std::string(kDetailSuffix),
                                .position = Float3::FromVector(position),
                                .rotation = Float3::FromVector(ToEuler(LookRotation(outward)))});
    }
    // From the top down within each model; the name decides between two at the same height, so that a build gives the
    // same table each time.
    std::ranges::sort(file.entries, [](const HotspotEntry& a, const HotspotEntry& b) {
        if (a.partName != b.partName)
            return a.partName < b.partName;
        if (a.position.y != b.position.y)
            return a.position.y > b.position.y;
        return a.name < b.name;
    });
    std::string model;
    int order = 0;
    for (HotspotEntry& entry : file.entries) {
        if (entry.partName != model) {
            model = entry.partName;
            order = 0;
        }
        entry.order = order++;
    }
    return file;
}

void WriteHotspotTable(const Body& body, const StructureMeshes& meshes, const std::filesystem::path& folder) {
    std::filesystem::create_directories((folder / kHotspotTablePath).parent_path());
    files::Replace(folder / kHotspotTablePath, ToJson(HotspotsOf(body, meshes)));
}

} // namespace soma::content

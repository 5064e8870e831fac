/*
 * Pairs structures with our parts by exact name and with the scan's parts through an index of mesh
 * names, then compares their bounding boxes. MeasureOffsets grows one box around all the scan
 * meshes found for a structure and sorts the results by distance; OffsetTable keeps the order it
 * is given and prints lengths in millimetres.
 */
#include "tools/pictures/measured_offsets.h"

#include "services/vocabulary/layer_codes.h"
#include "tools/content/scanned/mesh_names.h"
#include "tools/pictures/scanned_body.h"

#include <fmt/format.h>

#include <map>

namespace soma::pictures {

std::vector<StructureOffset> MeasureOffsets(const content::Body& body, std::span<const BodyPart> ours,
                                            std::span<const BodyPart> scan) {
    // The keys view the names held by `ours`; when a name repeats, emplace keeps the first part.
    std::map<std::string_view, const BodyPart*> ourParts;
    for (const BodyPart& part : ours)
        ourParts.emplace(part.name, &part);
    // One name for each scan part, in the same order, so a match from the index is also a position
    // in `scan`.
    std::vector<std::string> names;
    for (const BodyPart& part : scan)
        names.push_back(part.name);
    const content::MeshNames index(names);

    std::vector<StructureOffset> offsets;
    for (const content::Structure& structure : body.structures) {
        const auto our = ourParts.find(structure.name);
        if (our == ourParts.end() || structure.meshes.empty())
            continue;
        std::optional<Bounds> scanned;
        for (const std::string& mesh : structure.meshes)
            for (const std::size_t match : index.Find(mesh, structure.side))
                Encapsulate(scanned, scan[match].mesh->LocalBounds());
        // Still empty if no mesh matched, and the structure is then left out.
        if (scanned)
            offsets.push_back(
                {structure.name, our->second->layer, structure.side, our->second->mesh->LocalBounds(), *scanned});
    }
    std::ranges::sort(offsets, std::greater{}, [](const StructureOffset& o) { return glm::length(o.Shift()); });
    return offsets;
}

std::string OffsetTable(std::span<const StructureOffset> offsets) {
    std::string table =
        fmt::format("{:<52} {:<10} {:>5} {:>5} {:>5} {:>5} {:>5} {:>5}   {:>5} {:>5} {:>5}\n", "structure", "layer",
                    "off", "out", "up", "fwd", "top", "foot", "wide", "tall", "deep");
    for (const StructureOffset& offset : offsets) {
        const Vec3 shift = offset.Shift() * 1000.0f, scale = offset.Scale();
        // x grows toward the body's left, so the right side is negated: a shift.x of -12 there
        // prints as 12 outward.
        const float outward = offset.side == content::BodySide::Right ? -shift.x : shift.x;
        const float top = (offset.ours.max.y - offset.scan.max.y) * 1000,
                    foot = (offset.ours.min.y - offset.scan.min.y) * 1000;
        table += fmt::format(
            "{:<52} {:<10} {:>5.0f} {:>5.0f} {:>5.0f} {:>5.0f} {:>5.0f} {:>5.0f}   {:>5.2f} {:>5.2f} {:>5.2f}\n",
            offset.name, LayerCodeText(offset.layer), glm::length(shift), outward, shift.y, -shift.z, top, foot,
            scale.x, scale.y, scale.z);
    }
    return table;
}

} // namespace soma::pictures

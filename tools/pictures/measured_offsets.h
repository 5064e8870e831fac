// How far each structure of the built-in body stands from the meshes of the scan that the tables say make it, by their
// bounding boxes: a measure of where a shape's anchors or sizes are off.
#pragma once

#include "tools/content/body.h"
#include "tools/pictures/layer_groups.h"

namespace soma::pictures {

struct StructureOffset {
    std::string name;
    LayerCode layer = LayerCode::Other;
    content::BodySide side = content::BodySide::Midline;
    Bounds ours;
    Bounds scan;

    // From the scan's centre to ours, in metres.
    Vec3 Shift() const { return ours.Center() - scan.Center(); }
    // Ours over the scan's, on each axis.
    Vec3 Scale() const { return ours.Size() / glm::max(scan.Size(), Vec3(1e-4f)); }
};

// Each structure that has a part in ours and some of its named meshes in the scan, the side of a paired one matched
// by the mesh's "Right" or "Left"; the farthest off first.
std::vector<StructureOffset> MeasureOffsets(const content::Body& body, std::span<const BodyPart> ours,
                                            std::span<const BodyPart> scan);

// A table of the offsets in millimetres, a line each, for people to read: how far ours is off, away from the midline
// (toward the body's left for a midline structure), up and forward; how much higher its top and its lowest point are;
// then its width, height and depth over the scan's.
std::string OffsetTable(std::span<const StructureOffset> offsets);

} // namespace soma::pictures

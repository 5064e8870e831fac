// The scanned body in the place of the shapes: each structure of the tables made of the meshes of the scan that its
// `meshes` lines name, and a count of what the scan holds that no structure names.
#pragma once

#include "tools/content/body_models.h"
#include "tools/content/scanned/scan_archive.h"

namespace soma::content {

// How far the simplifier may let the finest level of a scanned surface stray from the scan, in metres. Its measure
// runs short of the distance between the surfaces (a ball of 5 cm strays 2.5 mm at 1.5 mm), which stays under a
// pixel, some 2 mm, with the whole body in a window 800 pixels high.
inline constexpr float kScanFinestError = 0.001f;

struct ScanPlacement {
    // By structure: the meshes that it names, as one surface with its levels of detail; null where the scan holds none
    // of them.
    StructureMeshes meshes;
    // By the meshes of the scan: whether a structure names it.
    std::vector<bool> placed;
    // "Hepar: Liver": each `meshes` line that names no mesh of the scan, on the structure's side.
    std::vector<std::string> unmatched;
};

// Builds the surfaces on up to `threads` threads (all cores for 0). A structure of one side takes, of a mesh named
// for no side, only the triangles on its own side of the midline.
ScanPlacement PlaceScan(const Body& body, std::span<const ScanMesh> scan, unsigned threads,
                        const ProgressLine& progress);

// The meshes that make one structure, as one surface: the finest level within kScanFinestError of them, coarser levels
// within 2 to 32 mm of it by steps of a factor of the square root of 2, each in the order of the vertex cache, and only
// the vertices that the finest level uses. Null for no triangles.
std::shared_ptr<const Mesh> ScannedSurface(std::span<const ScanMesh* const> parts);

// The share of the named meshes that structures name, then every named mesh that none names ("FJ1234.obj  Left
// gracilis"), every mesh without a name, and every `meshes` line that names none, a line each, for a person to read.
std::string UnplacedList(std::span<const ScanMesh> scan, const ScanPlacement& placement);

} // namespace soma::content

// The scanned body: an archive of OBJ files, one mesh each, in millimetres with Z up, facing -Y, its right side at -X.
// Its meshes take the layer of the structure of the tables that names them, and otherwise one guessed from the words
// of their English names.
#pragma once

#include "tools/content/body.h"
#include "tools/pictures/layer_groups.h"

#include <filesystem>
#include <map>

namespace soma::pictures {

// A mesh's name without its side, lower case: "Medial head of right gastrocnemius" is "medial head of gastrocnemius".
std::string MeshNameKey(std::string_view englishName);
// By the word "right" or "left" anywhere in the name.
content::BodySide SideOfMeshName(std::string_view englishName);

// The layers of every mesh name that the tables give, lower case both as written and as a key.
using NamedLayers = std::map<std::string, std::vector<LayerCode>, std::less<>>;
NamedLayers LayersOfMeshNames(const content::Body& body);

// The layers of a scanned mesh ("Right extensor pollicis longus"): those the tables give for its name, or for its key,
// else one found by its words, else none.
std::vector<LayerCode> ScanLayersOf(std::string_view englishName, const NamedLayers& named);

// A mesh as the file has it: the name its header gives, its corners in the scan's millimetres, and triangles.
struct ScanMesh {
    std::string name;
    std::vector<Vec3> corners;
    std::vector<std::uint32_t> triangles;
};

// Throws std::runtime_error for a file that does not read as OBJ.
ScanMesh ParseScanMesh(std::string_view obj);

// Where the tables measure from, in the scan's millimetres: the soles, its lowest point, and the plane of the heels,
// the back of what lies within 50 mm of the soles.
struct ScanOrigin {
    float soles = 0;
    float heels = 0;
};
ScanOrigin FindScanOrigin(std::span<const ScanMesh> meshes);

// Into the world as the tables place the built-in body: metres, Y up with the soles at 0, facing -Z with the heels at
// 0, the right side at -X.
Vec3 ScanToWorld(Vec3 scan, ScanOrigin origin);

// Every OBJ file of the archive that has triangles, each mesh with its normals, wound and lit from outside, and
// coloured by its layers. Throws std::runtime_error when the archive cannot be read.
std::vector<BodyPart> ReadScannedBody(const std::filesystem::path& archive, const NamedLayers& named);

} // namespace soma::pictures

// The scanned body as its archive holds it: one OBJ file a mesh, in millimetres with Z up, facing -Y, its right side
// at -X, each file's English name in its comment header.
#pragma once

#include "tools/content/shapes/shape.h"

#include <filesystem>
#include <span>

namespace soma::content {

// A mesh as the file has it: the name its header gives, its corners, and triangles.
struct ScanMesh {
    // The path inside the archive.
    std::string file;
    std::string name;
    std::vector<Vec3> corners;
    std::vector<std::uint32_t> triangles;
};

// Throws std::runtime_error for a file that does not read as OBJ, or whose faces name corners it lacks.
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

// Turns the triangles of a mesh in the world to face out, whichever way its file wound them: the sum of each face's
// area times how far it faces away from the middle is three times the volume it encloses, and negative when it is
// wound inside out.
void FaceOutward(ScanMesh& mesh);

// Every OBJ file of the archive, in the order of their paths, in the world and facing out; a file without triangles
// keeps none. Reads on up to `threads` threads (all cores for 0). Throws std::runtime_error naming the fault when the
// archive cannot be opened, an entry is damaged or does not read, or it holds no OBJ file.
std::vector<ScanMesh> ReadScanArchive(const std::filesystem::path& archive, unsigned threads = 0);

// The corners with normals, each the sum of its faces weighted by their areas.
std::vector<Vertex> VerticesOf(const ScanMesh& mesh);

} // namespace soma::content

/*
 * Reads the meshes of a scanned body out of a zip archive and puts them into the world the tables
 * use. ReadScanArchive drives it: one handle lists the OBJ entries, then runs of them are read and
 * parsed in parallel, each result going to the slot of its entry. The origin is measured over the
 * corners of all the meshes, so that step waits until every file is parsed. Only then are the
 * corners moved into the world and the triangles turned to face out. Faults surface as
 * std::runtime_error with the entry or the archive named.
 */
#include "tools/content/scanned/scan_archive.h"

#include "engine/text/text.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>
#include <tiny_obj_loader.h>
#include <zip.h>

#include <algorithm>
#include <sstream>

namespace soma::content {

namespace {

// Turns the bare code that zip_open leaves into words, as there is no archive handle to ask when
// opening fails. The text belongs to the error object, so it is copied into a string before
// zip_error_fini frees it.
std::string ZipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// One open handle of the archive; libzip lets each thread read through its own.
class OpenArchive {
public:
    explicit OpenArchive(const std::filesystem::path& path) {
        int failure = 0;
        zip = zip_open(path.c_str(), ZIP_RDONLY, &failure);
        if (!zip)
            throw std::runtime_error(
                fmt::format("the archive {} cannot be opened: {}", path.string(), ZipError(failure)));
    }
    // The archive is only read, so the handle is discarded rather than closed with a write.
    // Copying is deleted because two owners would discard the same handle twice.
    ~OpenArchive() { zip_discard(zip); }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    struct Entry {
        zip_uint64_t index;
        // A copy, because libzip's own name goes away with the handle, while ReadScanArchive keeps
        // the entries after closing the one that listed them.
        std::string name;
        zip_uint64_t size;
    };

    // The OBJ files, in the order of their paths.
    std::vector<Entry> Meshes() const {
        std::vector<Entry> entries;
        for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
            zip_stat_t entry;
            // The valid bits tell which fields libzip filled in; an entry without a name or a size
            // is passed over, as is one whose path does not end in lower-case ".obj".
            if (zip_stat_index(zip, index, 0, &entry) == 0 && (entry.valid & ZIP_STAT_NAME) &&
                (entry.valid & ZIP_STAT_SIZE) && std::string_view(entry.name).ends_with(".obj"))
                entries.push_back({static_cast<zip_uint64_t>(index), entry.name, entry.size});
        }
        std::ranges::sort(entries, {}, &Entry::name);
        return entries;
    }

    // The whole entry, whose checksum libzip checks as it reads the last byte.
    std::string Read(const Entry& entry) const {
        // The largest mesh of the scan is a few megabytes; a damaged directory may claim anything.
        constexpr zip_uint64_t kLargestEntry = zip_uint64_t{256} << 20;
        // Checked before the buffer is allocated, so that a false size cannot ask for more than
        // 256 MiB.
        if (entry.size > kLargestEntry)
            throw std::runtime_error(
                fmt::format("{} of the archive claims {} bytes, more than any mesh", entry.name, entry.size));
        zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
        if (!file)
            throw std::runtime_error(
                fmt::format("{} of the archive cannot be read: {}", entry.name, zip_strerror(zip)));
        std::string bytes(entry.size, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), entry.size);
        char beyond = 0;
        // One more byte is asked for to catch an entry that holds more than its directory says:
        // with 100 claimed and 101 present, the first read returns 100 and this one returns 1.
        const bool longer = read == static_cast<zip_int64_t>(entry.size) && zip_fread(file, &beyond, 1) > 0;
        // Taken before zip_fclose, which frees the file handle that owns the text.
        const std::string error = zip_file_strerror(file);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(entry.size) || longer)
            throw std::runtime_error(fmt::format("{} of the archive is damaged: {}", entry.name, error));
        return bytes;
    }

private:
    zip_t* zip = nullptr;
};

} // namespace

ScanMesh ParseScanMesh(std::string_view obj) {
    ScanMesh mesh;
    constexpr std::string_view kNameField = "# English name :";
    // Only the unbroken run of '#' lines at the start is searched, and the last name field in it
    // wins. A final line without a newline ends at the size of the text, which puts `at` past the
    // end and stops the loop.
    for (std::size_t at = 0; at < obj.size() && obj[at] == '#';) {
        const std::size_t end = std::min(obj.find('\n', at), obj.size());
        const std::string_view line = obj.substr(at, end - at);
        if (line.starts_with(kNameField))
            mesh.name = text::Trim(line.substr(kNameField.size()));
        at = end + 1;
    }
    std::istringstream stream{std::string(obj)};
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    // The last argument has the loader split polygons into triangles, so the indices below come in
    // threes. No material reader is given, as only corners and faces are kept.
    if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, &stream, nullptr, true))
        throw std::runtime_error(fmt::format("it does not read as OBJ: {}", error));
    for (std::size_t v = 0; v + 2 < attributes.vertices.size(); v += 3)
        mesh.corners.emplace_back(attributes.vertices[v], attributes.vertices[v + 1], attributes.vertices[v + 2]);
    for (const tinyobj::shape_t& shape : shapes)
        for (const tinyobj::index_t& index : shape.mesh.indices) {
            // FaceOutward indexes the corners without checking, so it depends on this test.
            if (index.vertex_index < 0 || static_cast<std::size_t>(index.vertex_index) >= mesh.corners.size())
                throw std::runtime_error("a face names a corner that the file lacks");
            mesh.triangles.push_back(static_cast<std::uint32_t>(index.vertex_index));
        }
    return mesh;
}

ScanOrigin FindScanOrigin(std::span<const ScanMesh> meshes) {
    constexpr float kFeet = 50;
    // Both start at the far end of the float range so that the first corner replaces them. With no
    // corners at all they stay there, and ReadScanArchive then has nothing to move.
    ScanOrigin origin{.soles = std::numeric_limits<float>::max(), .heels = std::numeric_limits<float>::lowest()};
    for (const ScanMesh& mesh : meshes)
        for (const Vec3& corner : mesh.corners)
            origin.soles = std::min(origin.soles, corner.z);
    // A second pass, because the limit depends on the final soles. With the soles at z = -12 mm,
    // corners below 38 mm count, and the largest y among them is the heels, as the body faces -Y.
    for (const ScanMesh& mesh : meshes)
        for (const Vec3& corner : mesh.corners)
            if (corner.z < origin.soles + kFeet)
                origin.heels = std::max(origin.heels, corner.y);
    return origin;
}

Vec3 ScanToWorld(Vec3 scan, ScanOrigin origin) {
    // With soles 200 and heels 150, the scan point (-100, 50, 1200) becomes (-0.1, 1.0, -0.1).
    // Exchanging Y and Z mirrors the mesh and so reverses the winding of its triangles, which is
    // why FaceOutward runs after this.
    return Vec3(scan.x, scan.z - origin.soles, scan.y - origin.heels) / 1000.0f;
}

void FaceOutward(ScanMesh& mesh) {
    if (mesh.corners.empty())
        return;
    Vec3 middle(0);
    for (const Vec3& corner : mesh.corners)
        middle += corner / static_cast<float>(mesh.corners.size());
    double volume = 0;
    std::vector<std::uint32_t>& triangles = mesh.triangles;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3 a = mesh.corners[triangles[t]], b = mesh.corners[triangles[t + 1]],
                   c = mesh.corners[triangles[t + 2]];
        // The cross product is twice the face's area, so this sum is six times the volume; only
        // its sign is used.
        volume += glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle);
    }
    // Exchanging two corners of a triangle reverses its winding. A sum of zero, as for a mesh
    // without triangles, changes nothing.
    if (volume < 0)
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
}

std::vector<ScanMesh> ReadScanArchive(const std::filesystem::path& archive, unsigned threads) {
    const std::vector<OpenArchive::Entry> entries = OpenArchive(archive).Meshes();
    if (entries.empty())
        throw std::runtime_error(fmt::format("the archive {} holds no OBJ files", archive.string()));
    // Runs of entries, each read through a handle of its own.
    constexpr std::size_t kRun = 64;
    // Sized up front so that threads write to separate elements and the order stays that of the
    // paths, whichever run ends first.
    std::vector<ScanMesh> meshes(entries.size());
    // Rounded up to take in a last short run: 130 entries give 193 / 64 = 3 runs, of 64, 64 and 2.
    ForEachIndex((entries.size() + kRun - 1) / kRun, threads, [&](std::size_t run) {
        const OpenArchive zip(archive);
        for (std::size_t index = run * kRun; index < std::min(entries.size(), (run + 1) * kRun); ++index) {
            try {
                meshes[index] = ParseScanMesh(zip.Read(entries[index]));
            } catch (const std::runtime_error& error) {
                throw std::runtime_error(fmt::format("{} of the archive: {}", entries[index].name, error.what()));
            }
            // Set after parsing, since the assignment above replaces the whole mesh, its path
            // included.
            meshes[index].file = entries[index].name;
        }
    });
    const ScanOrigin origin = FindScanOrigin(meshes);
    ForEachIndex(meshes.size(), threads, [&](std::size_t index) {
        for (Vec3& corner : meshes[index].corners)
            corner = ScanToWorld(corner, origin);
        FaceOutward(meshes[index]);
    });
    return meshes;
}

std::vector<Vertex> VerticesOf(const ScanMesh& mesh) {
    std::vector<Vertex> vertices(mesh.corners.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        vertices[v].position = mesh.corners[v];
        vertices[v].SetNormal(kUp);
    }
    SetNormalsFromTriangles(vertices, mesh.triangles);
    return vertices;
}

} // namespace soma::content

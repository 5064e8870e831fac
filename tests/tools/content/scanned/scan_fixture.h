// Small archives of OBJ files, written as the scan writes its meshes, for the tests of its import.
#pragma once

#include "engine/core/geometry.h"

#include <fmt/format.h>
#include <zip.h>

#include <filesystem>
#include <stdexcept>

namespace soma::content {

// A cube of side 2h about c in the scan's millimetres: a header, corners, and faces of three, counter-clockwise seen
// from outside. Wound the other way, it is inside out.
inline std::string CubeObj(std::string_view name, Vec3 c, float h, bool insideOut = false) {
    std::string obj = fmt::format("#\n# File ID : FJ1\n# English name : {}\n# Bounds(mm): (0,0,0)-(1,1,1)\n#\n", name);
    for (int corner = 0; corner < 8; ++corner)
        obj += fmt::format("v {} {} {}\n", c.x + (corner & 1 ? h : -h), c.y + (corner & 2 ? h : -h),
                           c.z + (corner & 4 ? h : -h));
    const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (const auto& f : faces) {
        if (insideOut)
            obj += fmt::format("f {} {} {}\nf {} {} {}\n", f[0], f[2], f[1], f[0], f[3], f[2]);
        else
            obj += fmt::format("f {0}//{0} {1}//{1} {2}//{2}\nf {0}//{0} {2}//{2} {3}//{3}\n", f[0], f[1], f[2], f[3]);
    }
    return obj;
}

// Writes the files, by their paths in the archive, compressed.
inline void WriteZip(const std::filesystem::path& archive,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    int failure = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
    if (!zip)
        throw std::runtime_error("the test archive cannot be made");
    for (const auto& [path, bytes] : files)
        zip_file_add(zip, path.c_str(), zip_source_buffer(zip, bytes.data(), bytes.size(), 0), 0);
    if (zip_close(zip) != 0)
        throw std::runtime_error("the test archive cannot be written");
}

} // namespace soma::content

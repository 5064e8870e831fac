// Surfaces kept between builds, by a digest of everything that makes them, so that a change to one table meshes only
// what it touched.
#pragma once

#include "tools/content/shapes/shape.h"

#include <filesystem>
#include <set>

namespace soma::content {

// Any thread may find and store at once.
class MeshCache {
public:
    // With an empty folder it keeps nothing. The identity stands for the tool that makes the surfaces.
    MeshCache(std::filesystem::path folder, std::string identity);

    std::string KeyOf(const std::vector<Primitive>& primitives, BodySide side,
                      const std::vector<std::vector<Primitive>>& beneath, const std::vector<BodySide>& sides) const;

    // The key of other values made from surfaces (their vertices' occlusion): the digest of what makes them, with the
    // tool's identity.
    std::string KeyOf(std::string_view input) const;

    // Nothing for a surface that is not kept, or whose file is damaged.
    std::optional<SurfaceMesh> Find(const std::string& key) const;
    // Throws std::runtime_error when it cannot be written.
    void Store(const std::string& key, const SurfaceMesh& surface) const;
    // The same for other values; nothing for values not kept.
    std::optional<std::string> FindBytes(const std::string& key) const;
    void StoreBytes(const std::string& key, std::string_view bytes) const;
    // Removes the files of other keys; a folder inside is another cache's, and stays.
    void KeepOnly(const std::set<std::string>& keys) const;

private:
    std::filesystem::path folder;
    std::string identity;
};

} // namespace soma::content

/*
 * Keeps surfaces and other built values as files named by a SHA-256 digest of what makes them. A
 * key from KeyOf serves both to look a value up and to store it, and KeepOnly clears out the files
 * whose keys are no longer wanted. A changed input leads to another name, so no entry has to be
 * marked as out of date.
 */
#include "tools/content/mesh_cache.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "tools/content/cache_bytes.h"

#include <cstring>
#include <type_traits>

namespace soma::content {

namespace {

// Vertices are kept as raw bytes, which the language allows only for such a type; a std::string
// member would stop the build here.
static_assert(std::is_trivially_copyable_v<Vertex>);

// A field that shapes the surface has to go in here: one left out would let two different
// primitives share a key, and one get the other's mesh.
void AppendPrimitive(std::string& bytes, const Primitive& primitive) {
    AppendBytes(bytes, primitive.kind);
    AppendBytes(bytes, primitive.operation);
    AppendArray(bytes, primitive.points);
    AppendArray(bytes, primitive.numbers);
    // The count, the null after each name and the flag before the optional pair keep neighbouring
    // fields from running together into the bytes of another input.
    AppendBytes(bytes, static_cast<std::uint64_t>(primitive.options.size()));
    for (const auto& [name, value] : primitive.options) {
        bytes += name;
        bytes.push_back('\0');
        AppendBytes(bytes, value);
    }
    AppendBytes(bytes, primitive.along.has_value());
    if (primitive.along) {
        AppendBytes(bytes, primitive.along->first);
        AppendBytes(bytes, primitive.along->second);
    }
}

} // namespace

MeshCache::MeshCache(std::filesystem::path folder, std::string identity)
    : folder(std::move(folder)), identity(std::move(identity)) {}

// Order counts, in primitives and in beneath, and sides needs an entry for each list in beneath.
std::string MeshCache::KeyOf(const std::vector<Primitive>& primitives, BodySide side,
                             const std::vector<std::vector<Primitive>>& beneath,
                             const std::vector<BodySide>& sides) const {
    std::string bytes = identity;
    bytes.push_back('\0');
    AppendBytes(bytes, side);
    AppendBytes(bytes, static_cast<std::uint64_t>(primitives.size()));
    for (const Primitive& primitive : primitives)
        AppendPrimitive(bytes, primitive);
    for (std::size_t structure = 0; structure < beneath.size(); ++structure) {
        AppendBytes(bytes, sides[structure]);
        AppendBytes(bytes, static_cast<std::uint64_t>(beneath[structure].size()));
        for (const Primitive& primitive : beneath[structure])
            AppendPrimitive(bytes, primitive);
    }
    return crypto::ToHex(crypto::Sha256(bytes));
}

std::string MeshCache::KeyOf(std::string_view input) const {
    std::string bytes = identity;
    bytes.push_back('\0');
    bytes += input;
    return crypto::ToHex(crypto::Sha256(bytes));
}

std::optional<std::string> MeshCache::FindBytes(const std::string& key) const {
    // Without this test the key alone would be a path in the working directory.
    if (folder.empty())
        return std::nullopt;
    return files::Read(folder / key);
}

void MeshCache::StoreBytes(const std::string& key, std::string_view bytes) const {
    if (folder.empty())
        return;
    std::filesystem::create_directories(folder);
    files::Replace(folder / key, bytes);
}

std::optional<SurfaceMesh> MeshCache::Find(const std::string& key) const {
    const std::optional<std::string> file = FindBytes(key);
    if (!file)
        return std::nullopt;
    CacheReader reader(*file);
    SurfaceMesh surface;
    // Read in the order in which Store wrote them; bytes left over mean a damaged file, as missing
    // ones do.
    if (!reader.TakeArray(surface.vertices) || !reader.TakeArray(surface.indices) || !reader.AtEnd())
        return std::nullopt;
    // An index past the vertices would lead users of the mesh outside the array, so such a file
    // counts as not kept.
    for (const std::uint32_t index : surface.indices)
        if (index >= surface.vertices.size())
            return std::nullopt;
    return surface;
}

void MeshCache::Store(const std::string& key, const SurfaceMesh& surface) const {
    if (folder.empty())
        return;
    std::string bytes;
    AppendArray(bytes, surface.vertices);
    AppendArray(bytes, surface.indices);
    StoreBytes(key, bytes);
}

// Surfaces and other values share the folder, so the set must hold the keys of both kinds that are
// to stay.
void MeshCache::KeepOnly(const std::set<std::string>& keys) const {
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (!entry.is_directory() && !keys.contains(entry.path().filename().string()))
            std::filesystem::remove_all(entry.path());
}

} // namespace soma::content

#include "tools/content/mesh_cache.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"

#include <cstring>
#include <type_traits>

namespace soma::content {

namespace {

static_assert(std::is_trivially_copyable_v<Vertex>);

template <class T>
void Append(std::string& bytes, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
void AppendAll(std::string& bytes, const std::vector<T>& values) {
    Append(bytes, static_cast<std::uint64_t>(values.size()));
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

void AppendPrimitive(std::string& bytes, const Primitive& primitive) {
    Append(bytes, primitive.kind);
    Append(bytes, primitive.operation);
    AppendAll(bytes, primitive.points);
    AppendAll(bytes, primitive.numbers);
    Append(bytes, static_cast<std::uint64_t>(primitive.options.size()));
    for (const auto& [name, value] : primitive.options) {
        bytes += name;
        bytes.push_back('\0');
        Append(bytes, value);
    }
    Append(bytes, primitive.along.has_value());
    if (primitive.along) {
        Append(bytes, primitive.along->first);
        Append(bytes, primitive.along->second);
    }
}

template <class T>
bool Take(std::string_view& bytes, std::vector<T>& values) {
    std::uint64_t count = 0;
    if (bytes.size() < sizeof count)
        return false;
    std::memcpy(&count, bytes.data(), sizeof count);
    bytes.remove_prefix(sizeof count);
    if (count > bytes.size() / sizeof(T))
        return false;
    values.resize(count);
    std::memcpy(values.data(), bytes.data(), count * sizeof(T));
    bytes.remove_prefix(count * sizeof(T));
    return true;
}

} // namespace

MeshCache::MeshCache(std::filesystem::path folder, std::string identity)
    : folder(std::move(folder)), identity(std::move(identity)) {}

std::string MeshCache::KeyOf(const std::vector<Primitive>& primitives, BodySide side,
                             const std::vector<std::vector<Primitive>>& beneath,
                             const std::vector<BodySide>& sides) const {
    std::string bytes = identity;
    bytes.push_back('\0');
    Append(bytes, side);
    Append(bytes, static_cast<std::uint64_t>(primitives.size()));
    for (const Primitive& primitive : primitives)
        AppendPrimitive(bytes, primitive);
    for (std::size_t structure = 0; structure < beneath.size(); ++structure) {
        Append(bytes, sides[structure]);
        Append(bytes, static_cast<std::uint64_t>(beneath[structure].size()));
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
    std::string_view bytes = *file;
    SurfaceMesh surface;
    if (!Take(bytes, surface.vertices) || !Take(bytes, surface.indices) || !bytes.empty())
        return std::nullopt;
    for (const std::uint32_t index : surface.indices)
        if (index >= surface.vertices.size())
            return std::nullopt;
    return surface;
}

void MeshCache::Store(const std::string& key, const SurfaceMesh& surface) const {
    if (folder.empty())
        return;
    std::string bytes;
    AppendAll(bytes, surface.vertices);
    AppendAll(bytes, surface.indices);
    StoreBytes(key, bytes);
}

void MeshCache::KeepOnly(const std::set<std::string>& keys) const {
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (!entry.is_directory() && !keys.contains(entry.path().filename().string()))
            std::filesystem::remove_all(entry.path());
}

} // namespace soma::content

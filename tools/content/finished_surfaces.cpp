#include "tools/content/finished_surfaces.h"

#include <meshoptimizer.h>

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace soma::content {

namespace {

// The mesher's cells run down to a quarter of a millimetre, finer than its shading shows even in a close view; the
// surface starts at the level that strays no further than this, in metres.
constexpr float kFinestError = 0.00025f;

// Changes whenever the bytes below mean something else.
constexpr std::uint32_t kFormat = 1;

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

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}

    template <class T>
    bool Take(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bytes.size() < sizeof value)
            return false;
        std::memcpy(&value, bytes.data(), sizeof value);
        bytes.remove_prefix(sizeof value);
        return true;
    }

    template <class T>
    bool TakeAll(std::vector<T>& values) {
        std::uint64_t count = 0;
        if (!Take(count) || count > bytes.size() / sizeof(T))
            return false;
        values.resize(count);
        std::memcpy(values.data(), bytes.data(), count * sizeof(T));
        bytes.remove_prefix(count * sizeof(T));
        return true;
    }

    bool AtEnd() const { return bytes.empty(); }

private:
    std::string_view bytes;
};

} // namespace

FinishedSurface FinishSurface(SurfaceMesh surface) {
    FinishedSurface finished{.defects = MendSurface(surface)};
    if (!surface.indices.empty())
        finished.mesh = Mesh::WithLevels(std::move(surface.vertices), std::move(surface.indices), kFinestError);
    return finished;
}

std::string EncodeFinished(const FinishedSurface& finished) {
    std::string bytes;
    Append(bytes, kFormat);
    Append(bytes, static_cast<std::uint8_t>(finished.mesh != nullptr));
    if (finished.mesh) {
        Append(bytes, finished.mesh->LocalBounds());
        AppendAll(bytes, finished.mesh->Vertices());
        Append(bytes, static_cast<std::uint64_t>(finished.mesh->Levels().size()));
        for (const MeshLevel& level : finished.mesh->Levels()) {
            Append(bytes, level.error);
            AppendAll(bytes, level.indices);
        }
    }
    const SurfaceDefects& defects = finished.defects;
    Append(bytes, static_cast<std::uint64_t>(defects.holes));
    Append(bytes, static_cast<std::uint64_t>(defects.fragments));
    Append(bytes, static_cast<std::uint64_t>(defects.list.size()));
    for (const SurfaceDefect& defect : defects.list) {
        Append(bytes, defect.kind);
        Append(bytes, defect.middle);
        Append(bytes, static_cast<std::uint64_t>(defect.size));
    }
    return bytes;
}

std::optional<FinishedSurface> DecodeFinished(std::string_view bytes) {
    Reader reader(bytes);
    std::uint32_t format = 0;
    std::uint8_t hasMesh = 0;
    if (!reader.Take(format) || format != kFormat || !reader.Take(hasMesh) || hasMesh > 1)
        return std::nullopt;
    FinishedSurface finished;
    if (hasMesh) {
        Bounds bounds;
        std::vector<Vertex> vertices;
        std::uint64_t levelCount = 0;
        if (!reader.Take(bounds) || !reader.TakeAll(vertices) || !reader.Take(levelCount) || levelCount > 64)
            return std::nullopt;
        std::vector<MeshLevel> levels(levelCount);
        for (MeshLevel& level : levels)
            if (!reader.Take(level.error) || !reader.TakeAll(level.indices))
                return std::nullopt;
        try {
            finished.mesh = std::make_shared<const Mesh>(std::move(vertices), std::move(levels), bounds);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    SurfaceDefects& defects = finished.defects;
    std::uint64_t holes = 0, fragments = 0, count = 0;
    if (!reader.Take(holes) || !reader.Take(fragments) || !reader.Take(count) || count > holes + fragments)
        return std::nullopt;
    defects.holes = holes;
    defects.fragments = fragments;
    for (std::uint64_t index = 0; index < count; ++index) {
        SurfaceDefect& defect = defects.list.emplace_back();
        std::uint64_t size = 0;
        if (!reader.Take(defect.kind) || !reader.Take(defect.middle) || !reader.Take(size) ||
            (defect.kind != SurfaceDefect::Kind::Hole && defect.kind != SurfaceDefect::Kind::Fragment))
            return std::nullopt;
        defect.size = size;
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return finished;
}

std::string_view FinishingLibrary() {
    static const std::string library = "meshoptimizer " + std::to_string(MESHOPTIMIZER_VERSION);
    return library;
}

} // namespace soma::content

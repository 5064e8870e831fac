/*
 * Mends a raw surface, builds a mesh with levels of detail from it, and turns the result into
 * bytes and back. Encoding and decoding walk the same fields in the same order with no tags
 * between them, so a change to one needs the same change to the other and a new kFormat.
 */
#include "tools/content/finished_surfaces.h"

#include "tools/content/cache_bytes.h"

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
constexpr std::uint32_t kFormat = 2;

} // namespace

// Taken by value, since the arrays are moved into the mesh at the end. Mending comes first, so
// that the levels are built from its result. With no triangles left the mesh stays null and only
// the defects are returned.
FinishedSurface FinishSurface(SurfaceMesh surface) {
    FinishedSurface finished{.defects = MendSurface(surface)};
    if (!surface.indices.empty())
        finished.mesh = Mesh::WithLevels(std::move(surface.vertices), std::move(surface.indices), kFinestError);
    return finished;
}

std::string EncodeFinished(const FinishedSurface& finished) {
    std::string bytes;
    AppendBytes(bytes, kFormat);
    // Tells the decoder whether a mesh follows or the defects come next.
    AppendBytes(bytes, static_cast<std::uint8_t>(finished.mesh != nullptr));
    if (finished.mesh) {
        AppendBytes(bytes, finished.mesh->LocalBounds());
        AppendArray(bytes, finished.mesh->Vertices());
        AppendBytes(bytes, static_cast<std::uint64_t>(finished.mesh->Levels().size()));
        for (const MeshLevel& level : finished.mesh->Levels()) {
            AppendBytes(bytes, level.error);
            AppendArray(bytes, std::vector<std::uint32_t>(level.indices));
        }
    }
    const SurfaceDefects& defects = finished.defects;
    // Counts are written as 64 bits whatever the width of size_t, because DecodeFinished reads
    // them so.
    AppendBytes(bytes, static_cast<std::uint64_t>(defects.holes));
    AppendBytes(bytes, static_cast<std::uint64_t>(defects.fragments));
    AppendBytes(bytes, static_cast<std::uint64_t>(defects.list.size()));
    for (const SurfaceDefect& defect : defects.list) {
        AppendBytes(bytes, defect.kind);
        AppendBytes(bytes, defect.middle);
        AppendBytes(bytes, static_cast<std::uint64_t>(defect.size));
    }
    return bytes;
}

std::optional<FinishedSurface> DecodeFinished(std::string_view bytes) {
    CacheReader reader(bytes);
    std::uint32_t format = 0;
    std::uint8_t hasMesh = 0;
    if (!reader.Take(format) || format != kFormat || !reader.Take(hasMesh) || hasMesh > 1)
        return std::nullopt;
    FinishedSurface finished;
    if (hasMesh) {
        Bounds bounds;
        std::vector<Vertex> vertices;
        std::uint64_t levelCount = 0;
        // The level count is limited before the vector is sized by it, so that damaged bytes
        // cannot ask for a huge allocation.
        if (!reader.Take(bounds) || !reader.TakeArray(vertices) || !reader.Take(levelCount) || levelCount > 64)
            return std::nullopt;
        std::vector<MeshLevel> levels(levelCount);
        for (MeshLevel& level : levels) {
            std::vector<std::uint32_t> indices;
            if (!reader.Take(level.error) || !reader.TakeArray(indices))
                return std::nullopt;
            level.indices = std::move(indices);
        }
        try {
            // An invalid_argument from the constructor means that the arrays do not make a mesh,
            // and is treated like any other damage.
            finished.mesh = std::make_shared<const Mesh>(std::move(vertices), std::move(levels), bounds);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    SurfaceDefects& defects = finished.defects;
    std::uint64_t holes = 0, fragments = 0, count = 0;
    // The list may be shorter than the totals but not longer: 2 holes and 1 fragment allow at most
    // 3 entries.
    if (!reader.Take(holes) || !reader.Take(fragments) || !reader.Take(count) || count > holes + fragments)
        return std::nullopt;
    defects.holes = holes;
    defects.fragments = fragments;
    for (std::uint64_t index = 0; index < count; ++index) {
        SurfaceDefect& defect = defects.list.emplace_back();
        std::uint64_t size = 0;
        // The kind is read from raw bytes and could hold a value outside the enum, so it is
        // compared with both known kinds.
        if (!reader.Take(defect.kind) || !reader.Take(defect.middle) || !reader.Take(size) ||
            (defect.kind != SurfaceDefect::Kind::Hole && defect.kind != SurfaceDefect::Kind::Fragment))
            return std::nullopt;
        defect.size = size;
    }
    // Bytes left over mean that the data does not have this layout, even if each field could be
    // read.
    if (!reader.AtEnd())
        return std::nullopt;
    return finished;
}

std::string_view FinishingLibrary() {
    // Static, so that the returned view stays valid after the call.
    static const std::string library = "meshoptimizer " + std::to_string(MESHOPTIMIZER_VERSION);
    return library;
}

} // namespace soma::content

// A surface as the packages take it: mended, with its levels of detail. Finishing the kept surfaces again on every
// build would read and simplify them all, so the finished ones are kept too, by the key of the surface they were made
// from.
#pragma once

#include "tools/content/mesh_checks.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace soma::content {

struct FinishedSurface {
    // Null when mending left no triangles.
    std::shared_ptr<const Mesh> mesh;
    // What mending left wrong with it.
    SurfaceDefects defects;
};

// Mends the mesher's surface and makes its levels, the finest within a quarter of a millimetre of it.
FinishedSurface FinishSurface(SurfaceMesh surface);

// The bytes that keep a finished surface as it was, its box included; and back, nothing for damaged bytes.
std::string EncodeFinished(const FinishedSurface& finished);
std::optional<FinishedSurface> DecodeFinished(std::string_view bytes);

// Stands for how surfaces are finished besides this tool's sources: the simplifier's version.
std::string_view FinishingLibrary();

} // namespace soma::content

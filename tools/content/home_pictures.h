// The home screen's pictures, drawn from the built body: one for each card of a body system and one for each region
// option, with transparent backgrounds so that either theme shows through.
#pragma once

#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

// Under the content folder; the home screen's document names the files in it.
inline constexpr std::string_view kHomePictureFolder = "pictures/home";

// Writes <folder>/card_<system>.png and <folder>/region_<region>.png. Throws std::runtime_error when no OpenGL
// context can be made, and writes nothing then.
void WriteHomePictures(const Body& body, const StructureMeshes& meshes, const std::filesystem::path& folder);

} // namespace soma::content

// The pictures of the what's-new slides and the stories, drawn from the built body with transparent backgrounds so
// that either theme shows through.
#pragma once

#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

// Under the content folder; the remote configuration names the files in it.
inline constexpr std::string_view kNewsPictureFolder = "pictures/news";

// Writes <folder>/slide_<name>.png and <folder>/story_<name>.png. Throws std::runtime_error when no OpenGL context
// can be made, and writes nothing then.
void WriteNewsPictures(const Body& body, const StructureMeshes& meshes, const std::filesystem::path& folder);

} // namespace soma::content

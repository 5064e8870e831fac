// The built-in body as the content tool wrote it: every part of every model package of a content folder.
#pragma once

#include "tools/pictures/layer_groups.h"

#include <filesystem>

namespace soma::pictures {

// Each part once, with its package's colour, grouped by the primary layer that names its package
// ("muscle3_arm_right.glb"). Throws std::runtime_error when the catalogue or a model cannot be read.
std::vector<BodyPart> ReadBuiltBody(const std::filesystem::path& contentFolder);

} // namespace soma::pictures

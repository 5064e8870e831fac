// The hotspot table of the detail models.
#pragma once

#include "content/catalogues/hotspot_table.h"
#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

// One hotspot for each structure that a detail model shows and that has a surface, on the middle of its front, and
// numbered from the top of the model down. The right one of a pair, as the model shows it.
HotspotFile HotspotsOf(const Body& body, const StructureMeshes& meshes);

// Writes the table under the folder.
void WriteHotspotTable(const Body& body, const StructureMeshes& meshes, const std::filesystem::path& folder);

} // namespace soma::content

// The scanned body as the pictures show it, read straight from its archive. Its meshes take the layer of the structure
// of the tables that names them, and otherwise one guessed from the words of their English names.
#pragma once

#include "tools/content/body.h"
#include "tools/content/scanned/scan_archive.h"
#include "tools/pictures/layer_groups.h"

#include <filesystem>
#include <map>

namespace soma::pictures {

// The layers of every mesh name that the tables give, lower case both as written and as a key.
using NamedLayers = std::map<std::string, std::vector<LayerCode>, std::less<>>;
NamedLayers LayersOfMeshNames(const content::Body& body);

// The layers of a scanned mesh ("Right extensor pollicis longus"): those the tables give for its name, or for its key,
// else one found by its words, else none.
std::vector<LayerCode> ScanLayersOf(std::string_view englishName, const NamedLayers& named);

// Every mesh of the archive that has triangles, coloured by its layers. Throws std::runtime_error when the archive
// cannot be read.
std::vector<BodyPart> ReadScannedBody(const std::filesystem::path& archive, const NamedLayers& named);

} // namespace soma::pictures

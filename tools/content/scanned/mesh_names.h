// How the tables' `meshes` lines name the meshes of the scanned body.
#pragma once

#include "tools/content/shapes/shape.h"

#include <map>
#include <span>

namespace soma::content {

// A mesh's name without its side, lower case: "Medial head of right gastrocnemius" is "medial head of gastrocnemius".
std::string MeshNameKey(std::string_view englishName);
// By the word "right" or "left" anywhere in the name.
BodySide SideOfMeshName(std::string_view englishName);

// The meshes of a scan by their names.
class MeshNames {
public:
    explicit MeshNames(std::span<const std::string> names);

    // The positions of the meshes that a `meshes` line of a structure on this side means: a name with its side
    // ("Left ventricle") as it is written, ignoring case; one without, the meshes of that name on the structure's side
    // and on the midline.
    std::vector<std::size_t> Find(std::string_view written, BodySide side) const;

private:
    std::vector<std::string> names;
    std::multimap<std::string, std::size_t, std::less<>> byName, byKey;
};

} // namespace soma::content

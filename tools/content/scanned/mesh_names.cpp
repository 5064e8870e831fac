/*
 * Finds meshes by their English names, with or without a side. Every name is indexed twice, in
 * full and by a key without "right" and "left", and the search picks the index by whether the
 * written name has a side itself.
 */
#include "tools/content/scanned/mesh_names.h"

#include "services/vocabulary/layer_codes.h"

#include <fmt/format.h>

#include <sstream>

namespace soma::content {

std::string MeshNameKey(std::string_view englishName) {
    std::string key;
    std::istringstream words(TrimLower(englishName));
    for (std::string word; words >> word;)
        if (word != "right" && word != "left")
            key += key.empty() ? word : " " + word;
    return key;
}

BodySide SideOfMeshName(std::string_view englishName) {
    // The added spaces let a side match at either end of the name but not inside a word such as
    // "bright". With both sides in a name, right wins.
    const std::string padded = fmt::format(" {} ", TrimLower(englishName));
    return padded.find(" right ") != std::string::npos  ? BodySide::Right
           : padded.find(" left ") != std::string::npos ? BodySide::Left
                                                        : BodySide::Midline;
}

MeshNames::MeshNames(std::span<const std::string> all) : names(all.begin(), all.end()) {
    for (std::size_t index = 0; index < names.size(); ++index) {
        // An empty name cannot be found but keeps its place, so the indices still fit the caller's
        // list.
        if (names[index].empty())
            continue;
        byName.emplace(TrimLower(names[index]), index);
        byKey.emplace(MeshNameKey(names[index]), index);
    }
}

std::vector<std::size_t> MeshNames::Find(std::string_view written, BodySide side) const {
    const bool sided = SideOfMeshName(written) != BodySide::Midline;
    const auto [first, last] = sided ? byName.equal_range(TrimLower(written)) : byKey.equal_range(MeshNameKey(written));
    std::vector<std::size_t> found;
    for (auto match = first; match != last; ++match) {
        const BodySide of = SideOfMeshName(names[match->second]);
        // A side in the written name outweighs the argument. Otherwise "femur" for the left finds
        // "left femur" and an unsided "femur", but not "right femur".
        if (sided || of == BodySide::Midline || of == side)
            found.push_back(match->second);
    }
    std::ranges::sort(found);
    return found;
}

} // namespace soma::content

// The groups of layers that the pictures show one at a time: the skeleton, each depth of muscle, the vessels, the
// nervous system and the organs.
#pragma once

#include "engine/core/color.h"
#include "engine/render/mesh.h"
#include "services/vocabulary/layer_codes.h"

#include <span>
#include <string_view>

namespace soma::pictures {

struct LayerGroup {
    // Lower case, one word: the file names of its pictures.
    std::string_view name;
    std::string_view title;
    std::span<const LayerCode> layers;
    // The starts of the names of structures of those layers that the group leaves out.
    std::span<const std::string_view> without = {};
};

// In the order of the pictures, the whole body first.
std::span<const LayerGroup> LayerGroups();

// A structure of a body, in world space, with the primary layer it is grouped by.
struct BodyPart {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    Color color;
    LayerCode layer = LayerCode::Other;
};

// Whether the structure belongs to the group: by its primary layer, unless the group leaves its name out.
bool InGroup(const LayerGroup& group, const BodyPart& part);

} // namespace soma::pictures

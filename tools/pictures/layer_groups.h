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
};

// In the order of the pictures, the whole body first.
std::span<const LayerGroup> LayerGroups();

// Whether a structure of this primary layer belongs to the group.
bool InGroup(const LayerGroup& group, LayerCode layer);

// A structure of a body, in world space, with the primary layer it is grouped by.
struct BodyPart {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    Color color;
    LayerCode layer = LayerCode::Other;
};

} // namespace soma::pictures

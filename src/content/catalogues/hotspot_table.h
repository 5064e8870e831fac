// The hotspots of the detail models, a table that the content tool writes and the viewer reads: one entry for each
// structure that a detail model shows, at a point of its surface that faces the front.
#pragma once

#include "services/vocabulary/structure_record.h"

namespace soma {

struct HotspotEntry {
    // The structure the hotspot stands for.
    std::string name;
    // The detail model it belongs to, as "skull_detail".
    std::string partName;
    // In the model's space, and Euler angles in degrees that turn the hotspot's +Z out of the surface.
    Float3 position;
    Float3 rotation;
    // They appear in this order, the lowest first.
    int order = 0;

    SOMA_JSON(name, partName, position, rotation, order)
};

struct HotspotFile {
    std::vector<HotspotEntry> entries;

    SOMA_JSON(entries)
};

inline constexpr std::string_view kHotspotTablePath = "tables/hotspots.json";

} // namespace soma

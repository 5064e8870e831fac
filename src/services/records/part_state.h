// What the tools remember of the parts, so that a step can be undone.
#pragma once

#include "engine/core/clock.h"
#include "engine/scene/scene_object.h"

#include <set>

namespace soma {

// One part as it was captured. Snapshots share these, so a change to one shows in every copy.
struct PartState {
    std::string name;
    bool active = false;
    std::string categories;
    Handle<SceneObject> object;
};

// The parts at one moment. A copy has a list of its own that holds the same states.
struct PartSetSnapshot {
    explicit PartSetSnapshot(UtcTime timeStamp) : timeStamp(timeStamp) {}
    PartSetSnapshot(UtcTime timeStamp, std::string label, std::set<std::string> visibleNames,
                    std::set<std::string> extraNames)
        : timeStamp(timeStamp),
          label(std::move(label)),
          visibleNames(std::move(visibleNames)),
          extraNames(std::move(extraNames)) {}

    UtcTime timeStamp;
    std::string label;
    // The names of the parts that this snapshot shows.
    std::set<std::string> visibleNames;
    std::set<std::string> extraNames;
    std::vector<std::shared_ptr<PartState>> states;
};

} // namespace soma

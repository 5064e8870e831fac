// The pivot objects of each region of the body, about which the orbit camera may turn.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

class ILayerRegistry {
public:
    virtual ~ILayerRegistry() = default;

    // The group of a region key or an object name, such as "arm(r)" or "Arm_L"; empty when none is known.
    virtual std::vector<SceneObject*> Lookup(std::string_view name) const = 0;
};

} // namespace soma

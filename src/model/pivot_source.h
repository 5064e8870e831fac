// One of the places about which the orbit camera may turn. The viewer's pivot provider asks its sources in order.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

class IPivotSource {
public:
    virtual ~IPivotSource() = default;

    virtual bool IsAvailable() const = 0;
    // The object to turn about; null when there is none after all.
    virtual SceneObject* GetPivot() = 0;
};

} // namespace soma

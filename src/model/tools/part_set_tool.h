// The isolate and x-ray tools: what they do to the top-level parts outside a kept set, and how they put it back.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/settings/user_settings.h"

#include <span>

namespace soma {

// Acts on the direct children of the root. Apply reverts a previous application first; Revert restores exactly what
// the tool changed. Main thread only.
class IPartSetTool {
public:
    virtual ~IPartSetTool() = default;

    virtual DisplayMode Mode() const = 0;
    virtual void Apply(SceneObject& root, std::span<SceneObject* const> keep) = 0;
    virtual void Revert() = 0;
};

} // namespace soma

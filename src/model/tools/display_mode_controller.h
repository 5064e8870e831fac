// Shows chosen structures in context: everything outside a keep set is hidden or x-rayed.
#pragma once

#include "engine/scene/scene_object.h"

#include <span>

namespace soma {

// Main thread only.
class IDisplayModeController {
public:
    virtual ~IDisplayModeController() = default;

    // A mode is on and its record is still in the part-state history.
    virtual bool IsActive() const = 0;
    // Widens the parts into a keep set by their categories and lets the tool of the user's mode act on the rest.
    // An empty span does nothing.
    virtual void Apply(std::span<SceneObject* const> parts) = 0;
    // Leaves the mode and shows the parts as they were when it was applied.
    virtual void Exit() = 0;
    // Ends the mode without restoring, once an undo has gone back past its record.
    virtual void SyncWithHistory() = 0;
};

} // namespace soma

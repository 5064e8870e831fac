// Paints the visible structures in distinct colours, so that neighbours can be told apart.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

// Works on copies of the materials and puts each renderer's own back when switched off. Main thread only.
class IColourTool {
public:
    virtual ~IColourTool() = default;

    virtual bool IsActive() const = 0;
    virtual void Toggle() = 0;
    // Colours every shown part, or, with a selection, the shown parts of the first selected part's colour group.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // Off when on; otherwise on for the colour group of the target.
    virtual void ToggleFor(SceneObject* target) = 0;
    // Switches off once an undo has gone back past the state recorded when the tool was switched on.
    virtual void Sync() = 0;

    // Raised when the tool is switched on or off, with the new state.
    Signal<bool> activeChanged;
};

} // namespace soma

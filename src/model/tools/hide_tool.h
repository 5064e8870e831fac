// Hiding structures, with undo through the part-state history, and the mode in which a tap hides.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/records/part_state.h"

#include <span>

namespace soma {

// Every call ends with a capture of the part states into the history. Main thread only.
class IHideTool {
public:
    virtual ~IHideTool() = default;

    virtual void HidePart(SceneObject* part) = 0;
    // Skips missing and already hidden parts; clears the selection once if a selected part was hidden.
    virtual void HideParts(std::span<SceneObject* const> parts) = 0;
    virtual void HideAll() = 0;
    // Shows again what this tool hid, and nothing else.
    virtual void ShowAll() = 0;
    virtual void CaptureState() = 0;
};

// While enabled, a tapped part is hidden instead of selected. Starts disabled.
class ITapToHideMode {
public:
    virtual ~ITapToHideMode() = default;

    virtual bool IsEnabled() const = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The new state.
    virtual bool Toggle() = 0;
    // Whether the part was hidden: only while enabled, and only an active part.
    virtual bool TryHide(SceneObject* part) = 0;
    // Whether a hide happened at most this many seconds ago. The first question after a hide consumes the answer.
    virtual bool WasJustHidden(float window) = 0;

    Signal<SceneObject*> partHidden;
};

// The viewer's undo button.
class IVisibilityUndo {
public:
    virtual ~IVisibilityUndo() = default;

    // The snapshot that was applied again.
    virtual PartSetSnapshot Undo() = 0;
    // Undo is possible above 1: the oldest entry is the state as loaded.
    virtual int StateCount() const = 0;
};

} // namespace soma

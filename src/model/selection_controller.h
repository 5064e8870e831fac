// The operations that change the selection. The viewer implements it; the tools of the model call it.
#pragma once

#include "content/model/model_assembly.h"

namespace soma {

// Keeps the highlight, the labels and the camera's pivot in step with the selection set. Main thread only; the
// events are raised inside the operations. Selected, ClearSelection and SelectAll come from IPartSelection.
class ISelectionController : public IPartSelection {
public:
    // Replaces the selection, or, while multi-select is on, adds the part or takes it out again.
    virtual void SelectPart(SceneObject* part) = 0;
    virtual void SelectParts(std::span<SceneObject* const> parts, bool replace, bool focus) = 0;
    // Adds a tagged part as the group object, together with the structure it belongs to, and focuses its pin.
    virtual void SelectPartInGroup(SceneObject* part) = 0;

    // The part that stands for the selection now, or null after clearing.
    Signal<SceneObject*> selectionChanged;
    // The part the user acted on, also when a toggle took it out.
    Signal<SceneObject*> partSelected;
};

} // namespace soma

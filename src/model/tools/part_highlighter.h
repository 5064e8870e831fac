// Shows which structures are selected by changing the materials of the model.
#pragma once

#include "engine/scene/scene_object.h"

#include <span>

namespace soma {

// Every change is reversible: ClearHighlight leaves every part with the materials it had before. Main thread only.
class IPartHighlighter {
public:
    virtual ~IPartHighlighter() = default;

    // Dims the rest of the model, or lays the overlay over the part, as the user's dim-others setting says.
    virtual void Highlight(SceneObject* part) = 0;
    // Whether the part carried the overlay.
    virtual bool Unhighlight(SceneObject* part) = 0;
    virtual bool IsHighlighted(const SceneObject* part) const = 0;
    virtual void HighlightAll(std::span<SceneObject* const> parts) = 0;
    virtual void ClearHighlight() = 0;
    // Dims every other top-level part, whatever the setting says.
    virtual void DimAllExcept(std::span<SceneObject* const> parts) = 0;
};

} // namespace soma

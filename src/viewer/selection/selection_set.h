// The selection set, and what the viewer asks of tagged parts.
#pragma once

#include "content/audio/layer_content_loader.h"
#include "model/selection_set.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

// Objects tagged kGroupTag stand for a point or region of a larger structure, such as a pin's landmark.
inline bool IsGroupObject(const SceneObject& object) {
    return object.Tag() == kGroupTag;
}

// Whether the object or one of its ancestors carries the group tag.
bool IsUnderGroupTag(const SceneObject& object);

// Also what the spoken names read of the selection.
class SelectionSet final : public ISelectionSet, public ISelectedParts {
public:
    const std::vector<Handle<SceneObject>>& Selected() const override { return selected; }
    SceneObject* GroupObject() const override { return groupObject.Get(); }
    SceneObject* LastSelected() const override { return selected.empty() ? nullptr : selected.back().Get(); }
    void Add(SceneObject* part) override;
    void Clear() override;
    void Remove(SceneObject* part) override;

private:
    std::vector<Handle<SceneObject>> selected;
    Handle<SceneObject> groupObject;
};

// The last selected object that still exists, or null.
SceneObject* LastSelected(const ISelectionSet& selection);

} // namespace soma

// The structures the user has chosen: an ordered list, at most one group object, and a change event.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

// Objects tagged kGroupTag stand for a point or region of a larger structure, such as a pin's landmark.

inline bool IsGroupObject(const SceneObject& object) {
    return object.Tag() == kGroupTag;
}

// Whether the object or one of its ancestors carries the group tag.
bool IsUnderGroupTag(const SceneObject& object);

class ISelectionSet {
public:
    virtual ~ISelectionSet() = default;

    // Live: later changes show through it. Entries read null once their object is destroyed.
    virtual const std::vector<Handle<SceneObject>>& Selected() const = 0;
    virtual SceneObject* GroupObject() const = 0;
    // A tagged part becomes the group object; any other joins the list. Raises `changed` when that changed anything.
    virtual void Add(SceneObject* part) = 0;
    virtual void Clear() = 0;
    // Never raises `changed`, and leaves the group object alone.
    virtual void Remove(SceneObject* part) = 0;

    Signal<> changed;
};

class SelectionSet final : public ISelectionSet {
public:
    const std::vector<Handle<SceneObject>>& Selected() const override { return selected; }
    SceneObject* GroupObject() const override { return groupObject.Get(); }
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

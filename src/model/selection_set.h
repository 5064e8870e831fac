// The structures the user has chosen. The viewer implements it; the tools of the model read it.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

// An ordered list of selected parts and at most one group object (a part tagged kGroupTag, which never joins the
// list). Main thread only; `changed` is raised inside Add and Clear.
class ISelectionSet {
public:
    virtual ~ISelectionSet() = default;

    // Live: later changes show through it. Entries read as null once their part is destroyed.
    virtual const std::vector<Handle<SceneObject>>& Selected() const = 0;
    virtual SceneObject* GroupObject() const = 0;

    // A tagged part replaces the group object; another joins the list unless it is there. Raises `changed` if that
    // changed anything; ignores a missing or destroyed part.
    virtual void Add(SceneObject* part) = 0;
    // Raises `changed` once, unless the set was empty already.
    virtual void Clear() = 0;
    // Takes a part out of the list without raising anything; the group object leaves only through Clear.
    virtual void Remove(SceneObject* part) = 0;

    bool Contains(const SceneObject* part) const {
        return part && std::ranges::any_of(Selected(), [&](const auto& entry) { return entry.Get() == part; });
    }

    Signal<> changed;
};

} // namespace soma

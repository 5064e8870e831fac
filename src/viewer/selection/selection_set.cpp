/*
 * Holds the selection as an ordered list of plain objects plus one slot for a tagged group object,
 * and raises changed when an addition or a clearing alters either. Order matters, since the last
 * entry is the one LastSelected reports.
 */
#include "viewer/selection/selection_set.h"

namespace soma {

bool IsUnderGroupTag(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = at->Parent())
        if (IsGroupObject(*at))
            return true;
    return false;
}

void SelectionSet::Add(SceneObject* part) {
    if (!part || part->IsDestroyed())
        return;
    if (IsGroupObject(*part)) {
        if (groupObject.Get() == part)
            return;
        // One slot only: adding pin Q after pin P replaces P, while the plain objects stay
        // selected.
        groupObject = part;
    } else {
        if (std::ranges::find(selected, Handle(part)) != selected.end())
            return;
        selected.emplace_back(part);
    }
    changed.Raise();
}

void SelectionSet::Clear() {
    if (selected.empty() && !groupObject)
        return;
    selected.clear();
    groupObject = nullptr;
    changed.Raise();
}

void SelectionSet::Remove(SceneObject* part) {
    if (!part || IsGroupObject(*part))
        return;
    std::erase(selected, Handle(part));
}

SceneObject* LastSelected(const ISelectionSet& selection) {
    const auto& selected = selection.Selected();
    return selected.empty() ? nullptr : selected.back().Get();
}

} // namespace soma

/*
 * Turns each selection request into a change of the shared set, then brings highlight and labels
 * into line with it and raises the events. The set is changed before selectionChanged is raised,
 * so handlers find the new selection in it. Tagged group objects have a path of their own, which
 * selects the owning structure along with them. Where a request refreshes the camera's pivot, it
 * does so last.
 */
#include "viewer/selection/selection_controller.h"

#include "content/model/part_info.h"

namespace soma {

namespace {

bool IsLive(const SceneObject* part) {
    return part && !part->IsDestroyed();
}

} // namespace

// Leaves out entries whose object is gone, and the group object, which the set keeps apart.
std::vector<SceneObject*> SelectionController::Selected() const {
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& part : set.Selected())
        if (part)
            live.push_back(part.Get());
    return live;
}

SceneObject* SelectionController::FindGroupAncestor(const SceneObject* part) {
    if (!IsLive(part) || !IsGroupObject(*part))
        return nullptr;
    // Passes over tagged parents, and over untagged ones without a record, up to the first real
    // structure.
    for (SceneObject* parent = part->Parent(); parent; parent = parent->Parent()) {
        if (IsGroupObject(*parent))
            continue;
        if (const PartInfo* info = parent->GetComponent<PartInfo>(); info && info->Record())
            return parent;
    }
    return nullptr;
}

void SelectionController::Reset() {
    set.Clear();
    highlighter.ClearHighlight();
    labels.ClearLabels();
}

void SelectionController::LabelEverySelected() {
    for (SceneObject* part : Selected())
        if (std::vector<LabelEntry> entries = catalogue.EntriesFor(part->Name()); !entries.empty())
            labels.ShowLabel(part->Name(), part, std::move(entries));
}

SceneObject* SelectionController::Representative() const {
    return LastSelected(set);
}

void SelectionController::ClearSelection() {
    Reset();
    selectionChanged.Raise(nullptr);
    pivots.ClearPivotOverride();
    camera.RefreshPivot();
}

void SelectionController::SelectPart(SceneObject* part) {
    if (!IsLive(part))
        return;
    if (settings.Values().multiSelect) {
        ToggleInSelection(*part);
    } else {
        Reset();
        set.Add(part);
        highlighter.Highlight(part);
        // Also without entries, so that the label state knows the part.
        labels.ShowLabel(part->Name(), part, catalogue.EntriesFor(part->Name()));
        selectionChanged.Raise(part);
        partSelected.Raise(part);
    }
    camera.RefreshPivot();
}

// With A and B selected, toggling A leaves B: partSelected reports A, the part toggled, while
// selectionChanged reports B, the last one still in the set.
void SelectionController::ToggleInSelection(SceneObject& part) {
    if (set.Contains(&part))
        set.Remove(&part);
    else
        set.Add(&part);
    const std::vector<SceneObject*> selected = Selected();
    highlighter.HighlightAll(selected);
    labels.ClearLabels();
    partSelected.Raise(&part);
    LabelEverySelected();
    if (selectionChanged.HasHandlers())
        selectionChanged.Raise(Representative());
}

void SelectionController::SelectParts(std::span<SceneObject* const> parts, bool replace, bool focus) {
    std::vector<SceneObject*> working;
    for (SceneObject* part : parts)
        if (IsLive(part) && std::ranges::find(working, part) == working.end())
            working.push_back(part);
    // Returning before Reset keeps the present selection when no live part was given.
    if (working.empty())
        return;
    if (replace)
        Reset();
    for (SceneObject* part : working)
        set.Add(part);
    highlighter.HighlightAll(Selected());
    labels.ClearLabels();
    LabelEverySelected();
    SceneObject* representative = Representative();
    selectionChanged.Raise(representative);
    // The representative is null when only tagged parts were added to an empty list, since those
    // go into the group slot; the first part given then stands in.
    partSelected.Raise(representative ? representative : working.front());
    if (focus)
        camera.RefreshPivot();
}

void SelectionController::SelectPartInGroup(SceneObject* part) {
    if (!IsLive(part))
        return;
    if (SceneObject* ancestor = FindGroupAncestor(part)) {
        if (!set.Contains(ancestor))
            set.Add(ancestor);
        highlighter.HighlightAll(Selected());
    }
    // Adds to what is selected, without a Reset; a tagged part takes the group slot from the one
    // before it.
    set.Add(part);
    labels.SetLabelsEnabled(true);
    labels.FocusPin(part->Name());
    selectionChanged.Raise(part);
    partSelected.Raise(part);
}

// Unlike SelectParts, resets even when no live part is given, which leaves nothing selected and
// raises selectionChanged with null. It does not raise partSelected.
void SelectionController::SelectAll(std::span<SceneObject* const> parts) {
    Reset();
    for (SceneObject* part : parts)
        if (IsLive(part))
            set.Add(part);
    highlighter.HighlightAll(Selected());
    LabelEverySelected();
    selectionChanged.Raise(Representative());
    camera.RefreshPivot();
}

} // namespace soma

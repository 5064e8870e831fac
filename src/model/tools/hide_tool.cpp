/*
 * Hides parts in batches, shows them again, and captures the part states into the history after
 * each such call, even one that changed nothing. TapToHideMode hides through IHideTool and
 * remembers the time. ShowAll works from the batches, VisibilityUndo from the history.
 */
#include "model/tools/hide_tool.h"

#include "content/model/model_scene.h"
#include "content/model/part_state_history.h"
#include "model/selection_controller.h"
#include "model/selection_set.h"

namespace soma {

void HideTool::HidePart(SceneObject* part) {
    SceneObject* const parts[] = {part};
    HideParts(parts);
}

void HideTool::HideParts(std::span<SceneObject* const> parts) {
    std::vector<Handle<SceneObject>> batch;
    bool hidSelected = false;
    for (SceneObject* part : parts) {
        if (!part || part->IsDestroyed() || !part->IsActiveSelf())
            continue;
        batch.emplace_back(part);
        part->SetActive(false);
        hidSelected |= selection.Contains(part);
    }
    if (!batch.empty())
        hiddenBatches.push_back(std::move(batch));
    if (hidSelected)
        controller.ClearSelection();
    history.CaptureCurrent();
}

void HideTool::HideAll() {
    HideParts(scene.ChildObjects());
}

void HideTool::ShowAll() {
    while (!hiddenBatches.empty()) {
        const std::vector<Handle<SceneObject>> batch = std::move(hiddenBatches.back());
        hiddenBatches.pop_back();
        // The batch holds handles, not pointers: a part destroyed since it was hidden tests false
        // and is skipped.
        for (const Handle<SceneObject>& part : batch)
            if (part)
                part->SetActive(true);
    }
    history.CaptureCurrent();
}

void HideTool::CaptureState() {
    history.CaptureCurrent();
}

bool TapToHideMode::TryHide(SceneObject* part) {
    if (!enabled || !part || part->IsDestroyed() || !part->IsActiveSelf())
        return false;
    hideTool.HidePart(part);
    lastHideTime = loop.Time().time;
    justHidden = true;
    partHidden.Raise(part);
    return true;
}

bool TapToHideMode::WasJustHidden(float window) {
    // The flag is spent even when the answer is no. Hidden at 10.0 and asked at 10.2 with a window
    // of 0.3, this is true once, then false; a negative window counts as zero.
    if (!std::exchange(justHidden, false))
        return false;
    const double elapsed = loop.Time().time - lastHideTime;
    return elapsed >= 0 && elapsed <= std::max(0.0f, window);
}

PartSetSnapshot VisibilityUndo::Undo() {
    return history.Undo();
}

int VisibilityUndo::StateCount() const {
    return history.SnapshotCount();
}

} // namespace soma

/*
 * Captures the current model's root and its direct children, and later applies such a snapshot
 * through the history without adding or dropping any of its recorded steps.
 */
#include "content/model/part_states.h"

#include "content/model/model_scene.h"
#include "content/model/part_state_history.h"

namespace soma {

std::optional<PartSetSnapshot> CapturePartStates(const IModelScene& scene, const Clock& clock) {
    SceneObject* root = scene.Root();
    if (!root)
        return std::nullopt;
    SceneObject* const roots[] = {root};
    return PartStateHistory::Capture(roots, clock.UtcNow());
}

void RestorePartStates(IPartStateHistory& history, const PartSetSnapshot& snapshot) {
    history.Restore(snapshot);
}

} // namespace soma

/*
 * Keeps a list of snapshots of which parts are active and puts earlier ones back into the scene. A
 * capture takes the given roots and one level of children. Undo and RestoreTo first drop the newer
 * snapshots and then apply the one now at the end, while Restore applies a snapshot and leaves the
 * list alone.
 */
#include "content/model/part_state_history.h"

#include "content/model/part_info.h"

#include <unordered_set>

namespace soma {
namespace {

void AddState(SceneObject& part, std::vector<std::shared_ptr<PartState>>& states) {
    const PartInfo* info = part.GetComponent<PartInfo>();
    states.push_back(std::make_shared<PartState>(PartState{
        .name = part.Name(),
        .active = part.IsActiveSelf(),
        .categories = info ? std::string(info->Categories()) : std::string(),
        .object = part,
    }));
}

} // namespace

PartSetSnapshot PartStateHistory::Capture(std::span<SceneObject* const> roots, UtcTime now) {
    PartSetSnapshot snapshot(now);
    for (SceneObject* root : roots) {
        if (!root)
            continue;
        AddState(*root, snapshot.states);
        for (SceneObject* child : root->Children())
            AddState(*child, snapshot.states);
    }
    return snapshot;
}

void PartStateHistory::ApplySnapshot(const PartSetSnapshot& snapshot, Scene& scene) {
    std::unordered_set<const SceneObject*> captured;
    // A handle that no longer gives an object is skipped, so a snapshot may outlive its parts.
    for (const auto& state : snapshot.states)
        if (SceneObject* part = state->object.Get()) {
            captured.insert(part);
            part->SetActive(state->active);
        }
    // The search includes inactive objects, and one without a PartInfo is left as it is.
    for (PartInfo* info : scene.FindComponents<PartInfo>(Inactive::Include))
        if (!captured.contains(&info->Owner()))
            info->Owner().SetActive(false);
}

PartSetSnapshot PartStateHistory::CurrentSnapshot() const {
    return snapshots.empty() ? PartSetSnapshot(clock.UtcNow()) : snapshots.back();
}

void PartStateHistory::CaptureCurrent() {
    if (SceneObject* root = scene.Find(kModelRootName)) {
        SceneObject* const roots[] = {root};
        Push(Capture(roots, clock.UtcNow()));
    }
}

PartSetSnapshot PartStateHistory::Undo() {
    // The oldest snapshot has nothing before it to go back to.
    if (snapshots.size() <= 1)
        return CurrentSnapshot();
    snapshots.pop_back();
    ApplySnapshot(snapshots.back(), scene);
    return snapshots.back();
}

PartSetSnapshot PartStateHistory::RestoreTo(int index) {
    if (index < 0 || index >= SnapshotCount())
        return CurrentSnapshot();
    // With five snapshots, index 2 keeps three and drops two. The check above leaves at least one
    // for back().
    snapshots.erase(snapshots.begin() + index + 1, snapshots.end());
    ApplySnapshot(snapshots.back(), scene);
    return snapshots.back();
}

} // namespace soma

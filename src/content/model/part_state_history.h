#pragma once

#include "engine/core/main_loop.h"
#include "engine/scene/scene.h"
#include "services/records/part_state.h"

namespace soma {

// The model root's object name, which the history and the assembler agree on.
inline constexpr std::string_view kModelRootName = "Model";

// Which parts were active, step by step, so that a tool's change can be undone. The newest snapshot is what the user
// sees; the first one, the state after the latest load, is never undone.
class IPartStateHistory {
public:
    virtual ~IPartStateHistory() = default;

    // The newest snapshot, or an empty one.
    virtual PartSetSnapshot CurrentSnapshot() const = 0;
    virtual int SnapshotCount() const = 0;
    virtual void Push(PartSetSnapshot snapshot) = 0;
    // Captures the model root and its direct children.
    virtual void CaptureCurrent() = 0;
    // Drops the newest snapshot and applies the one before, unless only one is left.
    virtual PartSetSnapshot Undo() = 0;
    virtual void Restore(const PartSetSnapshot& snapshot) = 0;
    // Keeps the snapshots up to this one, counted from the oldest, and applies it.
    virtual PartSetSnapshot RestoreTo(int index) = 0;
    virtual void Clear() = 0;
};

class PartStateHistory final : public IPartStateHistory {
public:
    PartStateHistory(Scene& scene, const MainLoop& loop) : scene(scene), clock(loop.GetClock()) {}

    PartSetSnapshot CurrentSnapshot() const override;
    int SnapshotCount() const override { return static_cast<int>(snapshots.size()); }
    void Push(PartSetSnapshot snapshot) override { snapshots.push_back(std::move(snapshot)); }
    void CaptureCurrent() override;
    PartSetSnapshot Undo() override;
    void Restore(const PartSetSnapshot& snapshot) override { ApplySnapshot(snapshot, scene); }
    PartSetSnapshot RestoreTo(int index) override;
    void Clear() override { snapshots.clear(); }

    // The roots and their direct children.
    static PartSetSnapshot Capture(std::span<SceneObject* const> roots, UtcTime now);
    // Sets every captured part as it was, and hides the parts of the model that came after the capture.
    static void ApplySnapshot(const PartSetSnapshot& snapshot, Scene& scene);

private:
    Scene& scene;
    const Clock& clock;
    std::vector<PartSetSnapshot> snapshots;
};

} // namespace soma

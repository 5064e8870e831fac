// Shows chosen structures in context: everything outside a keep set is hidden or x-rayed.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/records/part_state.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/layer_codes.h"

#include <functional>
#include <span>

namespace soma {

// Main thread only.
class IDisplayModeController {
public:
    virtual ~IDisplayModeController() = default;

    // A mode is on and its record is still in the part-state history.
    virtual bool IsActive() const = 0;
    // Widens the parts into a keep set by their categories and lets the tool of the user's mode act on the rest,
    // and on those of `setApart` that the keep set would hold. An empty span of parts does nothing.
    virtual void Apply(std::span<SceneObject* const> parts, std::span<SceneObject* const> setApart) = 0;
    void Apply(std::span<SceneObject* const> parts) { Apply(parts, {}); }
    // Leaves the mode and shows the parts as they were when it was applied.
    virtual void Exit() = 0;
    // Ends the mode without restoring, once an undo has gone back past its record.
    virtual void SyncWithHistory() = 0;
};

} // namespace soma

namespace soma {

class ILogService;
class IModelScene;
class IPartHighlighter;
class IPartSetTool;
class IPartStateHistory;
class IStructureHierarchy;
class IUserSettings;
class Scene;
struct StructureRecord;

// Which parts stay in view with a part of some category.
class IDisplayKeepRule {
public:
    virtual ~IDisplayKeepRule() = default;

    virtual bool CanHandle(const StructureRecord* record) const = 0;
    virtual std::vector<SceneObject*> KeepParts(SceneObject& part) = 0;
};

// The bones of the scene, hidden ones too: the backdrop that muscles, joints and organs are shown against.
std::vector<SceneObject*> BackdropParts(const Scene& scene);

// The part alone.
class SelfKeepRule : public IDisplayKeepRule {
public:
    bool CanHandle(const StructureRecord* record) const override;
    std::vector<SceneObject*> KeepParts(SceneObject& part) override { return {&part}; }

protected:
    explicit SelfKeepRule(std::function<bool(LayerCode)> handles) : handles(std::move(handles)) {}

private:
    std::function<bool(LayerCode)> handles;
};

// The backdrop, then the part.
class BackdropKeepRule : public IDisplayKeepRule {
public:
    bool CanHandle(const StructureRecord* record) const override;
    std::vector<SceneObject*> KeepParts(SceneObject& part) override;

protected:
    BackdropKeepRule(const Scene& scene, std::function<bool(LayerCode)> handles)
        : scene(scene), handles(std::move(handles)) {}

private:
    const Scene& scene;
    std::function<bool(LayerCode)> handles;
};

// The parts of the chain above the part (a vessel up to the heart, a nerve up to the brain), the backdrop, the part.
class ChainKeepRule : public IDisplayKeepRule {
public:
    bool CanHandle(const StructureRecord* record) const override;
    std::vector<SceneObject*> KeepParts(SceneObject& part) override;

protected:
    ChainKeepRule(const Scene& scene, IStructureHierarchy& hierarchy, std::function<bool(LayerCode)> handles,
                  bool byRecordName)
        : scene(scene), hierarchy(hierarchy), handles(std::move(handles)), byRecordName(byRecordName) {}

private:
    const Scene& scene;
    IStructureHierarchy& hierarchy;
    std::function<bool(LayerCode)> handles;
    // Whether the chain starts at the record's name rather than at the part's.
    bool byRecordName;
};

// The rules, in the order in which they are bound and tried.
struct BoneKeepRule final : SelfKeepRule {
    BoneKeepRule();
};
struct MuscleKeepRule final : BackdropKeepRule {
    explicit MuscleKeepRule(const Scene& scene);
};
struct JointKeepRule final : BackdropKeepRule {
    explicit JointKeepRule(const Scene& scene);
};
struct VesselKeepRule final : ChainKeepRule {
    VesselKeepRule(const Scene& scene, IStructureHierarchy& hierarchy);
};
struct NerveKeepRule final : ChainKeepRule {
    NerveKeepRule(const Scene& scene, IStructureHierarchy& hierarchy);
};
struct BrainKeepRule final : SelfKeepRule {
    BrainKeepRule();
};
struct OrganKeepRule final : BackdropKeepRule {
    explicit OrganKeepRule(const Scene& scene);
};

class DisplayModeController final : public IDisplayModeController {
public:
    // The mode of a setting that is neither isolate nor x-ray.
    static constexpr DisplayMode kDefaultMode = DisplayMode::XRay;

    // Throws std::logic_error when no tool does the user's mode or isolation.
    DisplayModeController(ILogService& log, std::vector<IDisplayKeepRule*> rules, IPartStateHistory& history,
                          std::vector<IPartSetTool*> tools, IModelScene& scene, IPartHighlighter& highlighter,
                          const IUserSettings& settings);

    using IDisplayModeController::Apply;

    bool IsActive() const override;
    void Apply(std::span<SceneObject* const> parts, std::span<SceneObject* const> setApart) override;
    void Exit() override;
    void SyncWithHistory() override;

    IPartSetTool& CurrentTool() const { return *current; }

private:
    DisplayMode ModeFromSettings() const;
    IPartSetTool& ToolFor(DisplayMode mode) const;
    void RevertAll();

    ILogService& log;
    std::vector<IDisplayKeepRule*> rules;
    IPartStateHistory& history;
    std::vector<IPartSetTool*> tools;
    IModelScene& scene;
    IPartHighlighter& highlighter;
    const IUserSettings& settings;
    IPartSetTool* current;
    std::optional<int> savedDepth;
    std::optional<PartSetSnapshot> savedSnapshot;
};

} // namespace soma

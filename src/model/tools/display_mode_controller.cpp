/*
 * Works out which parts stay in view around the chosen ones and lets one tool act on the others.
 * Apply captures the state in the history, asks the keep rules about each part, merges their
 * answers into one list without repeats and hands it to the tool for the user's mode. savedDepth
 * and savedSnapshot tie the running mode to its history entry: Exit restores from them,
 * SyncWithHistory only drops them. After an undo, SyncWithHistory has to run before Exit, which
 * would otherwise still restore the old snapshot.
 */
#include "model/tools/display_mode_controller.h"

#include "content/model/model_scene.h"
#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "model/tools/part_highlighter.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/related_structures.h"
#include "services/log/log_service.h"

#include <set>

namespace soma {
namespace {

std::optional<LayerCode> PrimaryOf(const StructureRecord* record) {
    return record ? PrimaryLayer(record->categories) : std::nullopt;
}

bool Handles(const std::function<bool(LayerCode)>& handles, const StructureRecord* record) {
    const std::optional<LayerCode> layer = PrimaryOf(record);
    return layer && handles(*layer);
}

std::function<bool(LayerCode)> Is(LayerCode wanted) {
    return [wanted](LayerCode layer) { return layer == wanted; };
}

// Keeps the first occurrence and the order. A repeat inside `more` is dropped too, because each
// part is looked up in the list as it grows.
void AppendNew(std::vector<SceneObject*>& parts, std::span<SceneObject* const> more) {
    for (SceneObject* part : more)
        if (std::ranges::find(parts, part) == parts.end())
            parts.push_back(part);
}

} // namespace

std::vector<SceneObject*> BackdropParts(const Scene& scene) {
    std::vector<SceneObject*> parts;
    // Only the text before the first comma counts. Without a comma, find returns npos and substr
    // takes the whole list.
    for (PartInfo* info : scene.FindComponents<PartInfo>(Inactive::Include))
        if (info->Record() && TrimLower(info->Record()->categories.substr(0, info->Record()->categories.find(','))) ==
                                  LayerCodeText(LayerCode::Bone))
            parts.push_back(&info->Owner());
    return parts;
}

bool SelfKeepRule::CanHandle(const StructureRecord* record) const {
    return Handles(handles, record);
}

bool BackdropKeepRule::CanHandle(const StructureRecord* record) const {
    return Handles(handles, record);
}

// The part is appended unchecked, so it would appear twice if it were in the backdrop; Apply
// merges through AppendNew, which drops the repeat.
std::vector<SceneObject*> BackdropKeepRule::KeepParts(SceneObject& part) {
    std::vector<SceneObject*> kept = BackdropParts(scene);
    kept.push_back(&part);
    return kept;
}

bool ChainKeepRule::CanHandle(const StructureRecord* record) const {
    return Handles(handles, record);
}

std::vector<SceneObject*> ChainKeepRule::KeepParts(SceneObject& part) {
    const PartInfo* info = part.GetComponent<PartInfo>();
    const std::string key = byRecordName && info && info->Record() ? info->Record()->name : part.Name();
    const std::string names[] = {key};
    std::set<std::string> chain;
    for (const std::string& name : hierarchy.AncestorsOf(names))
        chain.insert(TrimLower(name));
    std::vector<SceneObject*> kept;
    // Matching by lowercased record name keeps every part that bears a name of the chain, inactive
    // ones included. An empty chain leaves just the backdrop and the part.
    for (PartInfo* each : scene.FindComponents<PartInfo>(Inactive::Include))
        if (each->Record() && chain.contains(TrimLower(each->Record()->name)))
            AppendNew(kept, std::array{&each->Owner()});
    AppendNew(kept, BackdropParts(scene));
    AppendNew(kept, std::array{&part});
    return kept;
}

BoneKeepRule::BoneKeepRule() : SelfKeepRule(Is(LayerCode::Bone)) {}
MuscleKeepRule::MuscleKeepRule(const Scene& scene) : BackdropKeepRule(scene, IsMuscleDepth) {}
JointKeepRule::JointKeepRule(const Scene& scene) : BackdropKeepRule(scene, Is(LayerCode::Joint)) {}
VesselKeepRule::VesselKeepRule(const Scene& scene, IStructureHierarchy& hierarchy)
    : ChainKeepRule(
          scene, hierarchy, [](LayerCode layer) { return layer == LayerCode::Artery || layer == LayerCode::Vein; },
          false) {}
NerveKeepRule::NerveKeepRule(const Scene& scene, IStructureHierarchy& hierarchy)
    : ChainKeepRule(scene, hierarchy, Is(LayerCode::Nerve), true) {}
BrainKeepRule::BrainKeepRule() : SelfKeepRule(Is(LayerCode::Brain)) {}
OrganKeepRule::OrganKeepRule(const Scene& scene) : BackdropKeepRule(scene, Is(LayerCode::Organ)) {}

// ToolFor reads the members tools and settings, so current has to stay declared after both in the
// class.
DisplayModeController::DisplayModeController(ILogService& log, std::vector<IDisplayKeepRule*> rules,
                                             IPartStateHistory& history, std::vector<IPartSetTool*> tools,
                                             IModelScene& scene, IPartHighlighter& highlighter,
                                             const IUserSettings& settings)
    : log(log),
      rules(std::move(rules)),
      history(history),
      tools(std::move(tools)),
      scene(scene),
      highlighter(highlighter),
      settings(settings),
      current(&ToolFor(ModeFromSettings())) {}

DisplayMode DisplayModeController::ModeFromSettings() const {
    const DisplayMode mode = settings.Values().displayMode;
    return mode == DisplayMode::Isolate || mode == DisplayMode::XRay ? mode : kDefaultMode;
}

// Tries the asked mode first and isolation second: with only an isolate tool bound, x-ray yields
// that tool.
IPartSetTool& DisplayModeController::ToolFor(DisplayMode mode) const {
    for (const DisplayMode wanted : {mode, DisplayMode::Isolate})
        for (IPartSetTool* tool : tools)
            if (tool->Mode() == wanted)
                return *tool;
    throw std::logic_error("The display modes need an isolate tool; none is bound");
}

// Apply stores the count from before its own capture. With 3 snapshots it stores 3; a capture that
// makes 4 gives 3 < 4, active, and an undo back to 3 gives 3 < 3, no longer active.
bool DisplayModeController::IsActive() const {
    return savedDepth && *savedDepth < history.SnapshotCount();
}

void DisplayModeController::Apply(std::span<SceneObject* const> parts, std::span<SceneObject* const> setApart) {
    if (parts.empty())
        return;
    savedDepth = history.SnapshotCount();
    history.CaptureCurrent();
    savedSnapshot = history.CurrentSnapshot();

    std::vector<SceneObject*> keep;
    for (SceneObject* part : parts) {
        const PartInfo* info = part->GetComponent<PartInfo>();
        const StructureRecord* record = info ? info->Record() : nullptr;
        if (!record)
            continue;
        IDisplayKeepRule* chosen = nullptr;
        // The loop goes on after a match so that the log shows every rule's verdict; the first
        // match still wins.
        for (std::size_t index = 0; index < rules.size(); ++index) {
            IDisplayKeepRule* rule = rules[index];
            const bool handles = rule->CanHandle(record);
            log.Debug("Keep rule {} for '{}': {}", index + 1, record->categories, handles);
            if (handles && !chosen)
                chosen = rule;
        }
        if (chosen) {
            AppendNew(keep, chosen->KeepParts(*part));
        } else {
            log.Info("No keep rule knows the categories '{}'; the part is kept alone", record->categories);
            AppendNew(keep, std::array{part});
        }
    }
    // Runs after the rules, so a part set apart goes even if it is a backdrop bone or one of the
    // chosen parts.
    std::erase_if(keep, [&](SceneObject* part) { return std::ranges::find(setApart, part) != setApart.end(); });
    highlighter.ClearHighlight();
    if (current->Mode() != ModeFromSettings())
        current = &ToolFor(ModeFromSettings());
    // Reverts all tools, since the previous mode may have been put on by another one than the
    // current.
    RevertAll();
    if (SceneObject* root = scene.Root())
        current->Apply(*root, keep);
}

void DisplayModeController::Exit() {
    if (!savedDepth)
        return;
    RevertAll();
    if (savedSnapshot)
        history.Restore(*savedSnapshot);
    savedSnapshot.reset();
    savedDepth.reset();
}

void DisplayModeController::SyncWithHistory() {
    if (!savedDepth || *savedDepth < history.SnapshotCount())
        return;
    // No restore here: the undo has already chosen the state, and the saved snapshot would
    // overwrite it.
    RevertAll();
    savedSnapshot.reset();
    savedDepth.reset();
}

void DisplayModeController::RevertAll() {
    for (IPartSetTool* tool : tools)
        tool->Revert();
}

} // namespace soma

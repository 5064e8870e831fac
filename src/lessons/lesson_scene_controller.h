// The lesson controller: the cues of a lesson's links, fired as the narration reaches them, each shown on the model.
// Its source is split by subject: the life of a lesson here, the reading of link targets (lesson_cues.cpp), the runs
// of cues (lesson_cue_runs.cpp), what they do to the parts (lesson_scene_operations.cpp) and the camera's poses
// (lesson_poses.cpp).
#pragma once

#include "content/catalogues/pose_table.h"
#include "content/catalogues/structure_catalog.h"
#include "content/library/content_catalogue.h"
#include "content/library/part_cue.h"
#include "content/library/part_group_resolver.h"
#include "engine/physics/colliders.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_text_parser.h"
#include "lessons/structure_focus.h"
#include "model/tools/part_set_tool.h"

namespace soma {

class LessonSceneController final : public Object, public ILessonSceneController {
public:
    // The x-ray tool is the one of the tools whose mode is x-ray; without it, a spotlight dims the rest instead.
    LessonSceneController(IContentItemSource& items, IStructureFocusService& focus, IViewerContext& viewer,
                          ILessonTextParser& parser, IPartGroupResolver& groups, ITermDictionary& poses,
                          const IStructureCatalog& catalog, std::vector<IPartSetTool*> tools, const Physics& physics,
                          ILogService& log);
    ~LessonSceneController() override;

    void Load(std::string_view itemId) override;
    void SetPoseVariant(PoseVariant variant) override;
    void Reset() override;
    void ShowLinkedPart(std::string_view linkId) override;
    void UpdatePosition(Seconds position) override;
    void RegisterCueTable(std::string_view itemId, const CueTimes& times) override;

    // The cues of the lesson, in the order of their links.
    const OrderedMap<std::string, PartCue>& Cues() const { return cues; }
    // The latest run of a cue, or the lesson's opening, for whoever wants to wait for it.
    const Task<>& LatestRun() const { return latestRun; }

    // What a link's target reads as.
    PartCue::Kind ClassifyName(std::string_view name);
    std::optional<std::pair<std::string, std::string>> TrySplitLabelled(std::string_view name) const;
    std::string TargetNameOf(std::string_view name) const;

private:
    // A run stops at its next checkpoint once a newer cue, a new lesson or a reset took its step over.
    struct Step {
        CancellationToken token;
        int number = 0;
    };

    // lesson_scene_controller.cpp
    Step NewStep();
    void EnsureCurrent(const Step& step) const;
    void DisposeCueSources();
    void ApplyCueTimes(std::string_view itemId);
    void StartRun(Task<> run);

    // lesson_cues.cpp
    void BuildCues(const ContentItem& item);
    PartCue GetOrCreateCue(const std::string& linkId);
    PartCue MakeCue(const std::string& linkId, std::string sourceText, bool stored);
    bool IsCatalogPlain(std::string_view name) const;
    bool IsGroupPattern(std::string_view name);
    std::vector<std::string> ResolvePatterns(std::span<const std::string> patterns);

    // lesson_cue_runs.cpp
    Task<> RunCueAsync(PartCue cue, Step step);
    Task<> ShowPartCueAsync(PartCue cue, Step step);
    Task<> ShowGroupCueAsync(PartCue cue, Step step);
    Task<> ShowSpotlightCueAsync(PartCue cue, Step step);
    Task<> PrepareLessonAsync(Step step);
    Task<> RestoreGroupAsync(Step step);
    Task<> RestoreContextAsync(Step step);
    Task<std::vector<Handle<SceneObject>>> ShowNamesAsync(std::vector<std::string> names, bool targetsOfLandmarks,
                                                          Step step);
    Task<std::vector<Handle<SceneObject>>> LoadCueMembersAsync(PartCue cue, Step step);
    Task<std::vector<Handle<SceneObject>>> CollectSpotlightSetAsync(std::vector<Handle<SceneObject>> objects,
                                                                    std::vector<std::string> names, Step step);
    std::optional<std::string> ApartGroupKeyOf(const PartCue& cue) const;
    bool IsCueInShownGroup(const PartCue& cue);
    std::vector<std::string> CueMemberPatterns(const PartCue& cue) const;
    void RaiseCueShown(const PartCue& cue, std::span<const Handle<SceneObject>> objects);
    bool IsSoleSelection(const SceneObject& object) const;
    std::optional<std::string> DisplayKeyOf(const PartCue& cue, SceneObject* object) const;

    static bool NameMatches(std::string_view name, std::string_view key);
    static bool CueMatches(const PartCue& cue, std::string_view name);

    // lesson_scene_operations.cpp
    static SceneObject* GroupAncestor(SceneObject* object);
    static SceneObject* TopLevelUnder(SceneObject* object, const SceneObject* root);
    void ResetScene();
    void ResetCameraView();
    OrderedSet<std::string, IgnoreCase> ContextNames();
    void TrackActivated(std::span<const Handle<SceneObject>> objects);
    void DeactivateTracked();
    void ShowOnlyParts(std::span<const Handle<SceneObject>> parts);
    std::vector<SceneObject*> ResolveObjects(std::span<const Handle<SceneObject>> parts) const;
    void SpotlightParts(std::span<const Handle<SceneObject>> parts);
    void SelectAndLabel(std::span<const Handle<SceneObject>> targets, std::span<const Handle<SceneObject>> shown);
    SceneObject* ModelRoot() const;

    // lesson_poses.cpp
    void ApplyPoses(std::string_view itemId);
    std::optional<CameraPose> FindPose(std::string_view itemId, std::string_view name,
                                       std::span<const std::string> order) const;
    std::optional<Vec3> AnchorPoint(SceneObject* object) const;
    std::optional<Vec3> PoseTarget(const CameraPose& pose) const;
    void MoveCameraToPose(const CameraPose& pose, std::optional<Vec3> point);

    IContentItemSource& items;
    IStructureFocusService& focus;
    IViewerContext& viewer;
    ILessonTextParser& parser;
    IPartGroupResolver& groups;
    ITermDictionary& poses;
    const IStructureCatalog& catalog;
    IPartSetTool* xrayTool = nullptr;
    const Physics& physics;
    ILogService& log;

    std::optional<ContentItem> currentItem;
    OrderedMap<std::string, PartCue> cues;
    std::set<std::string, std::less<>> firedCues;
    std::optional<CancellationSource> lessonCancellation;
    OrderedMap<std::string, CueTimes, IgnoreCase> cueTables;
    std::vector<Handle<SceneObject>> trackedObjects;
    std::optional<CancellationSource> cueCancellation;
    int stepNumber = 0;
    bool apartGroupShown = false;
    std::optional<std::string> shownGroupKey;
    PoseVariant poseVariant = PoseVariant::Default;
    Task<> latestRun;
};

} // namespace soma

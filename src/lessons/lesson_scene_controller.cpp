/*
 * Runs the life of a lesson: loading an item turns its links into cues, gives them times and
 * poses, and starts the opening run. After that the narration's position or a tap picks a cue and
 * starts a run for it. Each start goes through NewStep, which cancels the step before, so runs
 * share the scene without two of them counting as current. Cue tables and the pose variant outlive
 * a lesson, while cues, fired marks and tracked objects belong to one.
 */
#include "lessons/lesson_scene_controller.h"

namespace soma {

LessonSceneController::LessonSceneController(IContentItemSource& items, IStructureFocusService& focus,
                                             IViewerContext& viewer, ILessonTextParser& parser,
                                             IPartGroupResolver& groups, ITermDictionary& poses,
                                             const IStructureCatalog& catalog, std::vector<IPartSetTool*> tools,
                                             const Physics& physics, ILogService& log)
    : items(items),
      focus(focus),
      viewer(viewer),
      parser(parser),
      groups(groups),
      poses(poses),
      catalog(catalog),
      physics(physics),
      log(log) {
    // The first x-ray tool in the list is kept; later ones and null entries are passed over.
    for (IPartSetTool* tool : tools)
        if (tool && tool->Mode() == DisplayMode::XRay && !xrayTool)
            xrayTool = tool;
}

// Only cancels running work; unlike Reset, it leaves the scene as it is.
LessonSceneController::~LessonSceneController() {
    DisposeCueSources();
    if (lessonCancellation)
        lessonCancellation->Cancel();
}

void LessonSceneController::Load(std::string_view itemId) {
    const ContentItem* item = items.GetItem(itemId);
    if (!item) {
        log.Warning("There is no lesson {}", itemId);
        return;
    }
    currentItem = *item;
    cues.Clear();
    // Cues must exist before times and poses are applied, since both only write into cues already
    // in the map.
    BuildCues(*currentItem);
    ApplyCueTimes(currentItem->id);
    ApplyPoses(currentItem->id);
    firedCues.clear();
    trackedObjects.clear();
    apartGroupShown = false;
    shownGroupKey.reset();
    if (lessonCancellation)
        lessonCancellation->Cancel();
    // The new source has to be in place before NewStep, which links the step to it; otherwise the
    // opening run would hang on the cancelled lesson.
    lessonCancellation.emplace();
    // Runs up to its first wait before the lesson is announced.
    StartRun(PrepareLessonAsync(NewStep()));
    lessonLoaded.Raise(*currentItem);
}

void LessonSceneController::RegisterCueTable(std::string_view itemId, const CueTimes& times) {
    if (text::IsBlank(itemId))
        return;
    // Replaces the item's whole table, but cues already built keep times the new table lacks until
    // the next Load.
    cueTables[std::string(itemId)] = times;
    if (currentItem && text::EqualsIgnoreCase(currentItem->id, itemId))
        ApplyCueTimes(itemId);
}

void LessonSceneController::ApplyCueTimes(std::string_view itemId) {
    const CueTimes* times = cueTables.Find(std::string(itemId));
    if (!times)
        return;
    // Link ids match exactly; a table never takes a time away.
    for (const auto& [linkId, milliseconds] : *times)
        if (PartCue* cue = cues.Find(linkId))
            cue->cueTimeMs = milliseconds;
}

// At 12.5 s the position is 12500 ms, so a cue at 12000 fires and one at 13000 waits. Due cues
// start in the order of their links, not of their times: after a jump past both, a later link
// timed at 3000 wins over an earlier one timed at 8000.
void LessonSceneController::UpdatePosition(Seconds position) {
    if (!currentItem || cues.empty())
        return;
    const double milliseconds = std::chrono::duration<double, std::milli>(position).count();
    std::vector<PartCue> due;
    for (const auto& [linkId, cue] : cues)
        if (cue.cueTimeMs && !firedCues.contains(linkId) && milliseconds >= *cue.cueTimeMs) {
            // Marked before its run starts, so a cue that is overtaken at once does not fire
            // again.
            firedCues.insert(linkId);
            log.Debug("The cue {} fires at {:.3f} s of the narration, its time {:.3f} s", linkId, milliseconds / 1000,
                      *cue.cueTimeMs / 1000);
            due.push_back(cue);
        }
    // Each starts and overtakes the one before, so the last one's effect stays.
    for (PartCue& cue : due)
        StartRun(RunCueAsync(std::move(cue), NewStep()));
}

void LessonSceneController::ShowLinkedPart(std::string_view linkId) {
    if (!currentItem)
        return;
    StartRun(RunCueAsync(GetOrCreateCue(std::string(linkId)), NewStep()));
}

// Runs already started hold their own copy of the cue, so a new variant shows only in cues started
// afterwards.
void LessonSceneController::SetPoseVariant(PoseVariant variant) {
    if (variant == poseVariant)
        return;
    poseVariant = variant;
    if (currentItem && !cues.empty())
        ApplyPoses(currentItem->id);
}

void LessonSceneController::Reset() {
    DisposeCueSources();
    if (lessonCancellation) {
        lessonCancellation->Cancel();
        lessonCancellation.reset();
    }
    // Has to come before the item and the tracked objects are dropped: hiding what cues brought
    // out reads the list, and the item's patterns say what to spare.
    ResetScene();
    currentItem.reset();
    cues.Clear();
    firedCues.clear();
    trackedObjects.clear();
    apartGroupShown = false;
    shownGroupKey.reset();
    lessonCleared.Raise();
}

LessonSceneController::Step LessonSceneController::NewStep() {
    if (cueCancellation)
        cueCancellation->Cancel();
    cueCancellation =
        lessonCancellation ? CancellationSource::Linked({lessonCancellation->Token()}) : CancellationSource();
    return {cueCancellation->Token(), ++stepNumber};
}

// Called by a run to check that it still owns the scene. Once NewStep has handed out step 5, a run
// holding step 4 is thrown out here, as is any run after the cue source was disposed.
void LessonSceneController::EnsureCurrent(const Step& step) const {
    if (step.token.IsCancelled() || !cueCancellation || step.number != stepNumber)
        throw OperationCancelled();
}

void LessonSceneController::DisposeCueSources() {
    if (cueCancellation) {
        cueCancellation->Cancel();
        cueCancellation.reset();
    }
}

// Keeps just the newest run for LatestRun. Overtaking the earlier one is the work of NewStep, not
// of this assignment.
void LessonSceneController::StartRun(Task<> run) {
    latestRun = std::move(run);
}

} // namespace soma

// The selection as the viewer screen reads it: its primary structure and name, the information card, the quiz start,
// the related structures, and the controls that follow the selection.
#include "content/audio/layer_content_loader.h"
#include "content/model/part_info.h"
#include "content/model/part_states.h"
#include "engine/core/waits.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/content_keys.h"
#include "ui/popups.h"
#include "ui/quiz_args.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/viewer_mode_service.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/viewer_context.h"

namespace soma {

class QuizView;

namespace {

constexpr std::string_view kWindowFraming = "the framing for a new window size";

} // namespace

// A group object stands for the whole selection; otherwise the last entry of the set counts as
// primary. The result is null when nothing is selected or the last handle no longer leads to an
// object, so callers test it.
SceneObject* ViewerPresenter::PrimarySelection() const {
    const ISelectionSet& set = viewer.Selection().Set();
    if (SceneObject* group = set.GroupObject())
        return group;
    return set.Selected().empty() ? nullptr : set.Selected().back().Get();
}

// Follows the same order as PrimarySelection, group first and then the last entry, but yields text
// for a report. A group without a name gets kNoStructureName, as does an empty selection or a last
// handle that gives null.
std::string ViewerPresenter::PrimarySelectionName() const {
    const ISelectionSet& set = viewer.Selection().Set();
    if (const SceneObject* group = set.GroupObject())
        return group->Name().empty() ? std::string(kNoStructureName) : group->Name();
    if (!set.Selected().empty())
        if (const SceneObject* last = set.Selected().back().Get())
            return last->Name();
    return std::string(kNoStructureName);
}

// The record attached to the part wins; the catalogue is asked by the part's name only when there
// is none. The pointer is not owned by the caller and is null for a missing or destroyed part.
const StructureRecord* ViewerPresenter::InfoFor(const SceneObject* part) const {
    if (!part || part->IsDestroyed())
        return nullptr;
    if (const PartInfo* info = part->GetComponent<PartInfo>(); info && info->Record())
        return info->Record();
    return catalogue.Find(part->Name());
}

// A group counts without a lookup. Otherwise one structure with a record is enough, whichever
// place it has in the selection, so this can be true while the primary structure has no record.
bool ViewerPresenter::HasInfoSelection() const {
    const ISelectionSet& set = viewer.Selection().Set();
    if (set.GroupObject())
        return true;
    return std::ranges::any_of(set.Selected(), [&](const Handle<SceneObject>& part) { return InfoFor(part.Get()); });
}

void ViewerPresenter::OnQuizRequested() {
    reporter.ReportAction(kQuizTool, PrimarySelectionName());
    if (!HasInfoSelection())
        return ShowMessage(kNoSelection);
    // The structures to ask about: the selection in its order, each once.
    std::vector<Handle<SceneObject>> targets;
    // Empty handles are skipped and the first occurrence keeps its place: A, B, A gives A, B.
    for (const Handle<SceneObject>& part : viewer.Selection().Set().Selected())
        if (part && std::ranges::find(targets, part) == targets.end())
            targets.push_back(part);
    EnterGuidedMode();
    // Cleared just before the opening, because the test after it reads this flag to learn whether
    // the viewer was left. A value remaining from an earlier leaving would pass for success and
    // keep guided mode on.
    left = false;
    // The parts' states go with the request, so that the results screen can show the model as the quiz found it.
    navigation.Open<QuizView>(
        QuizArgs{.request = QuizRequest{.targets = std::move(targets),
                                        .partStates = CapturePartStates(viewer.Model().Scene(), clock),
                                        .mode = settings.Values().contentLanguage}});
    // Where the quiz cannot open, the viewer stays as it was, chrome and all.
    if (!left)
        LeaveGuidedMode();
}

void ViewerPresenter::EnterGuidedMode() {
    guidedMode.SetGuidedMode(true);
    if (!view.IsActive())
        view.Show();
    view.SetGuidedViewMode(true);
}

// Takes back the flag and the view's mode, but not the Show that EnterGuidedMode may have made:
// the view stays on screen.
void ViewerPresenter::LeaveGuidedMode() {
    guidedMode.SetGuidedMode(false);
    view.SetGuidedViewMode(false);
}

void ViewerPresenter::OnPartFound(SceneObject* part) {
    ShowInfoFor(part);
}

// A null part needs no test of its own, since InfoFor answers null for it and the card then shows
// that there is no information.
void ViewerPresenter::ShowInfoFor(SceneObject* part) {
    if (const StructureRecord* info = InfoFor(part)) {
        view.ShowStructureInfo(info, part);
        view.ShowInfoSheet();
    } else {
        view.ShowNoStructureInfo();
    }
    // Comes after the card has changed, because the insets are read from the view as it stands at
    // this moment.
    ApplyFramingInsets();
}

void ViewerPresenter::ShowInfoForPrimarySelection() {
    ShowInfoFor(PrimarySelection());
}

// Copies the view's present insets into the framing and does not move the camera itself. Nothing
// keeps the two in step afterwards, so whatever changes the panels has to call this again.
void ViewerPresenter::ApplyFramingInsets() {
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetInsets(view.SideInset(), view.BottomInset());
    framing.SetTopInset(view.TopInset());
    framing.SetViewportInsets(0, 0);
}

void ViewerPresenter::ReframeForWindow() {
    // Each call takes a new number, and a running pass with an older one gives up. After three
    // quick resizes from 0, the runs numbered 1 and 2 find 3 in the counter and stop; only run 3
    // frames.
    const int generation = ++reframeGeneration;
    Start(
        RunGuardedAsync([this, generation] { return ReframeForWindowAsync(generation); }, std::string(kWindowFraming)));
}

Task<> ViewerPresenter::ReframeForWindowAsync(int generation) {
    // A resize comes in many steps; the last one frames, once the layout has taken it in.
    for (int pass = 0; pass < kInsetPasses; ++pass) {
        co_await NextFrame();
        // Tested after every wait, since a newer resize, the end of the presenter or a hidden view
        // can come between two frames.
        if (generation != reframeGeneration || IsDisposed() || !view.IsActive())
            co_return;
        ApplyFramingInsets();
    }
    // By the boxes, not by a structure's stored pose, which knows nothing of this window's panels.
    std::vector<SceneObject*> parts;
    // A group is framed as one object in place of its members. The plain pointers are safe to
    // collect here because nothing is awaited between this and the framing.
    if (SceneObject* group = viewer.Selection().Set().GroupObject())
        parts.push_back(group);
    else
        for (const Handle<SceneObject>& part : viewer.Selection().Set().Selected())
            if (part)
                parts.push_back(part.Get());
    IFramingService& framing = viewer.Focus().Framing();
    if (parts.empty())
        framing.FrameAll();
    else
        framing.Frame(parts);
}

// Has a counter of its own, apart from that of the window framing, so that neither kind of run
// cancels the other; a second call here replaces only the first one's passes.
void ViewerPresenter::ScheduleFramingInsets(std::string operationName) {
    const int generation = ++insetsGeneration;
    Start(
        RunGuardedAsync([this, generation] { return FollowFramingInsetsAsync(generation); }, std::move(operationName)));
}

Task<> ViewerPresenter::FollowFramingInsetsAsync(int generation) {
    // The layout settles over a few frames; each pass frames by what it shows then.
    for (int pass = 0; pass < kInsetPasses; ++pass) {
        co_await NextFrame();
        if (generation != insetsGeneration || IsDisposed() || !view.IsActive())
            co_return;
        ApplyFramingInsets();
    }
}

void ViewerPresenter::RefreshInfoAvailability() {
    view.SetQuizAvailable(HasInfoSelection());
    view.SetQuizActive(false);
}

void ViewerPresenter::OnModeSnapshotChanged(const ViewerModeSnapshot& snapshot) {
    view.SetSelectionToolActive(snapshot.selectionToolOn);
    view.SetTapToHideActive(snapshot.tapToHideOn);
    view.SetIsolateActive(snapshot.isolateOn);
    if (snapshot.isolateOn)
        view.SetIsolateAvailable(true);
    view.SetColourActive(snapshot.colourOn);
    view.SetResetToolsEnabled(snapshot.resetToolsEnabled);
    view.SetLabelsActive(snapshot.labelsOn);
    // Last, so that without a selection the isolate button is disabled even while isolating.
    view.SetHideAvailable(snapshot.hasSelection);
    view.SetIsolateAvailable(snapshot.hasSelection);
}

void ViewerPresenter::OnSpokenKindsChanged(const AudioKindStates& states) {
    view.SetSpokenKindActive(PartAudioKinds::Primary, states.primaryEnabled);
    view.SetSpokenKindActive(PartAudioKinds::Secondary, states.secondaryEnabled);
}

// The wait of two frames comes before the test for disposal, as the screen may be closed
// meanwhile.
Task<> ViewerPresenter::FrameSelectionAndLogAsync() {
    co_await NextFrame();
    co_await NextFrame();
    if (IsDisposed())
        co_return;
    viewer.Focus().Framing().FocusSelection();
    LogCameraState("framed after a load");
}

void ViewerPresenter::LogCameraState(std::string_view reason) {
    const ICameraController& camera = viewer.Camera().Controller();
    const auto vector = [](Vec3 value) { return fmt::format("({:.3f}, {:.3f}, {:.3f})", value.x, value.y, value.z); };
    const auto rotation = [](Quat value) {
        return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", value.x, value.y, value.z, value.w);
    };
    log.Info("Viewer camera: reason {}, model '{}', camera {}, rotation {}, goal {}, goal rotation {}, target {}",
             reason, viewer.Model().ModelKey().Key(), vector(camera.CameraPosition()),
             rotation(camera.CameraRotation()), vector(camera.GoalPosition()), rotation(camera.GoalRotation()),
             vector(camera.Target()));
}

// Gives the group alone, or every selected structure that still exists. The pointers are plain
// ones: a caller that awaits must turn them into handles first.
std::vector<SceneObject*> ViewerPresenter::RelatedTargets() const {
    const ISelectionSet& set = viewer.Selection().Set();
    if (SceneObject* group = set.GroupObject())
        return {group};
    std::vector<SceneObject*> targets;
    for (const Handle<SceneObject>& part : set.Selected())
        if (SceneObject* target = part.Get())
            targets.push_back(target);
    return targets;
}

// A handle tests false once its object is gone; such entries can match no target and are dropped
// here.
void ViewerPresenter::PurgeRevealedTargets() {
    std::erase_if(revealedTargets, [](const Handle<SceneObject>& target) { return !target; });
}

bool ViewerPresenter::IsRevealed(const SceneObject* part) const {
    return part && std::ranges::any_of(revealedTargets,
                                       [&](const Handle<SceneObject>& target) { return target.Get() == part; });
}

void ViewerPresenter::UpdateRelatedButton() {
    const std::vector<SceneObject*> targets = RelatedTargets();
    PurgeRevealedTargets();
    // Only the current targets count: a structure that was revealed and is no longer selected does
    // not make the button active.
    const bool anyRevealed = std::ranges::any_of(targets, [&](const SceneObject* part) { return IsRevealed(part); });
    IRelatedPartsVisibility& related = viewer.Layers().RelatedParts();
    const bool canReveal = std::ranges::any_of(targets, [&](SceneObject* part) { return related.CanReveal(part); });
    // While anything is revealed the control stays usable, so that it can always be concealed again.
    view.SetRelatedPartsAvailable(anyRevealed || (!targets.empty() && canReveal));
    view.SetRelatedPartsActive(anyRevealed);
}

void ViewerPresenter::UpdateDetailModelAvailability() {
    const SceneObject* primary = PrimarySelection();
    const bool available = primary && viewer.Layers().LinkedModels().HasContent(*primary);
    // A model whose key lacks the suffix keeps the offer even when the selection has no content,
    // and the button is then merely unavailable. With the suffix, the offer depends on the content
    // alone.
    view.SetDetailModelAvailable(available);
    // Inside a detail model the sheet offers none but another one: not the model one is in.
    view.SetDetailModelOffered(available || !viewer.Model().ModelKey().Key().ends_with(kDetailSuffix));
}

void ViewerPresenter::OnSelectionChanged() {
    UpdateRelatedButton();
    UpdateDetailModelAvailability();
    RefreshInfoAvailability();
    // The hide and isolate buttons follow the selection too, not only the tools' own actions.
    modes.Refresh();
    HighlightSelectedHotspot();
}

// A cancelled run ends silently; another failure is logged, and the notice appears only while the
// presenter still lives.
Task<> ViewerPresenter::OnRelatedPartsRequestedAsync() {
    try {
        co_await ToggleRelatedStructuresAsync();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Error("Viewer: the related structures failed: {}", error.what());
        if (!IsDisposed())
            view.ShowPersistentNotice(Tr(localization, kRelatedFailed));
    }
}

// Conceals only when every target is revealed, and otherwise reveals the rest. With three targets
// and one revealed, 1 differs from 3, so the other two are revealed; the next request finds 3 of 3
// and conceals them all.
Task<> ViewerPresenter::ToggleRelatedStructuresAsync() {
    const std::vector<SceneObject*> targets = RelatedTargets();
    PurgeRevealedTargets();
    std::vector<Handle<SceneObject>> revealed;
    for (SceneObject* target : targets)
        if (IsRevealed(target))
            revealed.emplace_back(target);
    IRelatedPartsVisibility& related = viewer.Layers().RelatedParts();
    // Must come before the comparison of sizes: with no targets, 0 equals 0 and the concealing
    // branch would be taken.
    if (targets.empty()) {
        view.ClearLayersButtonActive();
        co_return;
    }
    if (revealed.size() == targets.size()) {
        for (const Handle<SceneObject>& target : revealed)
            co_await related.ConcealAsync(target, {});
        std::erase_if(revealedTargets, [&](const Handle<SceneObject>& each) {
            return std::ranges::find(revealed, each) != revealed.end();
        });
    } else {
        // Handles replace the plain pointers before the first await, because a structure may be
        // destroyed while another is being revealed.
        std::vector<Handle<SceneObject>> wanted(targets.begin(), targets.end());
        for (const Handle<SceneObject>& target : wanted) {
            // Asked again for each target in its turn, as the earlier waits may have changed the
            // answer.
            if (!target || IsRevealed(target.Get()) || !related.CanReveal(target.Get()))
                continue;
            co_await related.RevealAsync(target, {});
            // Recorded only after the reveal has finished, so one that throws is not taken for
            // revealed.
            revealedTargets.push_back(target);
        }
    }
    if (IsDisposed())
        co_return;
    PurgeRevealedTargets();
    view.ClearLayersButtonActive();
    UpdateRelatedButton();
}

} // namespace soma

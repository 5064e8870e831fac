/*
 * Carries out the toolbar's actions on the 3D viewer and keeps the buttons in step with it. Each
 * action first reports its use under the name of the current structure, then drives the viewer's
 * tools. Those that change a tool go on to Refresh, which reads the states back from the tools and
 * raises them as one snapshot. isolateOn and labelsOn are cached between calls because the
 * matching toggles decide by them, and Refresh renews both.
 */
#include "viewer/screen/viewer_mode_service.h"

#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"
#include "viewer/viewer_context.h"

#include <fmt/format.h>

namespace soma {
namespace {

constexpr std::string_view kResetCameraAction = "reset the camera";

// The set holds handles, and the handle of a destroyed object gives null. The parts that are left
// keep the order of the set.
std::vector<SceneObject*> PresentParts(const ISelectionSet& set) {
    std::vector<SceneObject*> parts;
    for (const Handle<SceneObject>& entry : set.Selected())
        if (SceneObject* part = entry.Get())
            parts.push_back(part);
    return parts;
}

// The point (1, 2.5, 0) reads "(1.000, 2.500, 0.000)".
std::string FormatPoint(Vec3 point) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f})", point.x, point.y, point.z);
}

std::string FormatRotation(Quat rotation) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", rotation.x, rotation.y, rotation.z, rotation.w);
}

} // namespace

// Keeps references only, so the viewer, the settings, the reporter and the log must outlive the
// service.
ViewerModeService::ViewerModeService(const IViewerContext& viewer, IUserSettings& settings, IEventReporter& reporter,
                                     ILogService& log)
    : viewer(viewer), settings(settings), reporter(reporter), log(log) {
    // A structure hidden by a tap changes what can be undone and what is selected.
    tapHides = viewer.Tools().TapToHide().partHidden.Connect([this] { Refresh(); });
}

void ViewerModeService::Refresh() {
    isolateOn = viewer.Tools().DisplayModes().IsActive();
    labelsOn = viewer.Annotations().LabelState().LabelsShown();
    const bool hasSelection = !PresentParts(viewer.Selection().Set()).empty();
    // The cached flags above are renewed even when nobody listens. A handler connected later gets
    // nothing until the next Refresh.
    if (!snapshotChanged.HasHandlers())
        return;
    const IViewerToolServices& tools = viewer.Tools();
    // One state in the undo history is the model as loaded, so a count of 1 leaves the reset
    // button off and 2 turns it on.
    snapshotChanged.Raise({
        .selectionToolOn = viewer.Selection().MultiSelect().IsEnabled(),
        .tapToHideOn = tools.TapToHide().IsEnabled(),
        .isolateOn = isolateOn,
        .colourOn = tools.Colouring().IsActive(),
        .resetToolsEnabled = tools.HideUndo().StateCount() > 1,
        .labelsOn = labelsOn,
        .hasSelection = hasSelection,
    });
}

void ViewerModeService::SyncLabels() {
    labelsOn = viewer.Annotations().LabelState().LabelsShown();
    Refresh();
}

// A group with an empty name gives "none" at once, and so does a last selected structure that has
// been destroyed: no earlier one is tried.
std::string ViewerModeService::CurrentStructureName() const {
    const ISelectionSet& set = viewer.Selection().Set();
    if (const SceneObject* group = set.GroupObject())
        return group->Name().empty() ? std::string(kNoStructure) : group->Name();
    if (!set.Selected().empty())
        if (const SceneObject* last = set.Selected().back().Get())
            return last->Name();
    return std::string(kNoStructure);
}

// Has to run before the action's own work, which can clear the selection that the name is taken
// from.
void ViewerModeService::Report(std::string_view tool) const {
    reporter.ReportAction(tool, CurrentStructureName());
}

void ViewerModeService::ResetTools() {
    Report(kResetToolsName);
    const IViewerToolServices& tools = viewer.Tools();
    // Read before the undo, since the mode may end when it is synced with the history; the
    // highlight is restored only if the mode went from on to off.
    const bool modeWasOn = tools.DisplayModes().IsActive();
    tools.HideUndo().Undo();
    tools.DisplayModes().SyncWithHistory();
    if (modeWasOn && !tools.DisplayModes().IsActive())
        HighlightSelectionAgain();
    tools.Colouring().Sync();
    viewer.Layers().Variants().Refresh();
    Refresh();
}

void ViewerModeService::HideSelection() {
    Report(kHideName);
    const std::vector<SceneObject*> parts = PresentParts(viewer.Selection().Set());
    // The use has been reported even when there is nothing to hide, but no snapshot goes out then.
    if (parts.empty())
        return;
    viewer.Tools().Hiding().HideParts(parts);
    Refresh();
}

void ViewerModeService::ResetCamera() {
    Report(kResetCameraName);
    viewer.Focus().Framing().FocusSelection();
    log.Info("{}", CameraStatusLine(kResetCameraAction));
}

std::string ViewerModeService::CameraStatusLine(std::string_view action) const {
    // The rig's position and rotation are the controller's goal values and the pivot is its
    // target, so the line shows the camera beside the place it is heading for.
    const ICameraController& camera = viewer.Camera().Controller();
    return fmt::format("Camera after '{}': model '{}', structure '{}', camera at {} turned {}, rig at {} turned {}, "
                       "pivot {}",
                       action, viewer.Model().ModelKey().Key(), CurrentStructureName(),
                       FormatPoint(camera.CameraPosition()), FormatRotation(camera.CameraRotation()),
                       FormatPoint(camera.GoalPosition()), FormatRotation(camera.GoalRotation()),
                       FormatPoint(camera.Target()));
}

void ViewerModeService::ToggleColour() {
    Report(kColourName);
    if (!settings.Values().modeHintShown) {
        colourHintRequested.Raise();
        settings.Set(&UserSettingsData::modeHintShown, true);
        settings.SaveAsync();
    }
    IColourTool& colour = viewer.Tools().Colouring();
    const ISelectionSet& set = viewer.Selection().Set();
    // Null when nothing is selected or the first selected structure is gone; the colours are then
    // toggled without a structure.
    SceneObject* first = set.Selected().empty() ? nullptr : set.Selected().front().Get();
    // The setting that confines a highlight to the selection confines the colours to its group too.
    if (!colour.IsActive() && settings.Values().modelWideHighlight && first)
        colour.ToggleFor(first);
    else
        colour.Toggle();
    Refresh();
}

void ViewerModeService::ToggleIsolate() {
    Report(kIsolateName);
    IDisplayModeController& modes = viewer.Tools().DisplayModes();
    if (isolateOn) {
        modes.Exit();
        isolateOn = false;
        HighlightSelectionAgain();
    } else {
        // Structures destroyed since they were selected are left out; with none left there is nothing to isolate.
        const std::vector<SceneObject*> parts = PresentParts(viewer.Selection().Set());
        // Leaves before the timer and the snapshot are touched, so a refused request changes no
        // state.
        if (parts.empty()) {
            log.Warning("{}", kNothingToIsolate);
            return;
        }
        modes.Apply(parts);
        isolateOn = true;
        if (settings.Values().frameSelectionOnModeChange)
            viewer.Focus().Framing().FocusSelection();
    }
    reporter.SetTimer(UsageTimer::Mode, isolateOn);
    Refresh();
}

void ViewerModeService::HighlightSelectionAgain() {
    // The mode took the highlight off and kept it off the parts it x-rayed or hid; those are back now.
    if (const std::vector<SceneObject*> parts = PresentParts(viewer.Selection().Set()); !parts.empty())
        viewer.Focus().Highlighter().HighlightAll(parts);
}

void ViewerModeService::ToggleTapToHide() {
    Report(kTapToHideName);
    viewer.Tools().TapToHide().Toggle();
    Refresh();
}

void ViewerModeService::ToggleSelectionTool() {
    Report(kSelectionToolName);
    IMultiSelectMode& tool = viewer.Selection().MultiSelect();
    tool.Toggle();
    // Switching the tool off also drops the selection, and does so before Refresh, so that
    // hasSelection is read after the clearing.
    if (!tool.IsEnabled())
        tool.ClearSelection();
    Refresh();
}

void ViewerModeService::ToggleLabels() {
    Report(kLabelsName);
    IAnnotationState& labels = viewer.Annotations().LabelState();
    labelsOn = !labelsOn;
    labels.SetLabelsShown(labelsOn);
    // Only a group object gets its label at this moment; without one, just the switch changes.
    if (labelsOn)
        if (SceneObject* group = viewer.Selection().Set().GroupObject())
            labels.ShowLabel(group->Name(), group, viewer.Annotations().Labels().EntriesFor(group->Name()));
    Refresh();
    // The switch is kept all the same, for the next structure chosen.
    const std::string& host = labels.CurrentPartName();
    // Checked whether the labels went on or off, and after the snapshot has gone out. A missing
    // selection is told first, so the landmarks are looked at only when a structure is selected.
    if (PresentParts(viewer.Selection().Set()).empty())
        labelsNoticeRequested.Raise(LabelsNotice::NoSelection);
    else if (host.empty() || viewer.Annotations().Labels().EntriesFor(host).empty())
        labelsNoticeRequested.Raise(LabelsNotice::NoLandmarks);
}

} // namespace soma

// The viewer's tool buttons: each action reports its use, drives the tools of the 3D viewer and publishes a fresh
// summary of the tools' states, which the screen shows on its buttons.
#pragma once

#include "engine/core/signal.h"

#include <string>
#include <string_view>

namespace soma {

class IEventReporter;
class ILogService;
class IUserSettings;
class IViewerContext;
class SceneObject;

// What the toolbar shows.
struct ViewerModeSnapshot {
    bool selectionToolOn = false;
    bool tapToHideOn = false;
    bool isolateOn = false;
    bool colourOn = false;
    // The undo history holds more than the state as loaded.
    bool resetToolsEnabled = false;
    bool labelsOn = false;
    // At least one selected structure is still there.
    bool hasSelection = false;

    bool operator==(const ViewerModeSnapshot&) const = default;
};

// Why the labels switch changed nothing on the model.
enum class LabelsNotice { NoSelection, NoLandmarks };

// Main thread only.
class IViewerModeService {
public:
    virtual ~IViewerModeService() = default;

    // Takes the labels' state from the viewer, then publishes.
    virtual void SyncLabels() = 0;
    // Reads the tools' states back and publishes them.
    virtual void Refresh() = 0;
    // Undoes the last step of the tools, and brings the display modes, the colours and the layers in line with it.
    virtual void ResetTools() = 0;
    virtual void HideSelection() = 0;
    // Frames the selection, or the whole model without one.
    virtual void ResetCamera() = 0;
    virtual void ToggleColour() = 0;
    virtual void ToggleIsolate() = 0;
    virtual void ToggleTapToHide() = 0;
    virtual void ToggleSelectionTool() = 0;
    virtual void ToggleLabels() = 0;

    // After every rebuild that has a handler.
    Signal<const ViewerModeSnapshot&> snapshotChanged;
    // The first time the colour tool is used, ever.
    Signal<> colourHintRequested;
    // After a switch of the labels that shows or hides no pin, so that the screen says why.
    Signal<LabelsNotice> labelsNoticeRequested;
};

class ViewerModeService final : public IViewerModeService {
public:
    // Sent with every report of a tool's use when nothing is selected.
    static constexpr std::string_view kNoStructure = "none";
    static constexpr std::string_view kResetToolsName = "reset_tools";
    static constexpr std::string_view kHideName = "hide";
    static constexpr std::string_view kResetCameraName = "reset_camera";
    static constexpr std::string_view kColourName = "colour";
    static constexpr std::string_view kIsolateName = "isolate";
    static constexpr std::string_view kTapToHideName = "tap_to_hide";
    static constexpr std::string_view kSelectionToolName = "selection_tool";
    static constexpr std::string_view kLabelsName = "labels";
    static constexpr std::string_view kNothingToIsolate = "Isolate needs a selected structure";

    ViewerModeService(const IViewerContext& viewer, IUserSettings& settings, IEventReporter& reporter,
                      ILogService& log);

    void SyncLabels() override;
    void Refresh() override;
    void ResetTools() override;
    void HideSelection() override;
    void ResetCamera() override;
    void ToggleColour() override;
    void ToggleIsolate() override;
    void ToggleTapToHide() override;
    void ToggleSelectionTool() override;
    void ToggleLabels() override;

    // The group object's name, else the last selected structure's, else kNoStructure.
    std::string CurrentStructureName() const;
    // What the camera does, for the log: the action, the model, the structure, then the camera, the rig and the pivot.
    std::string CameraStatusLine(std::string_view action) const;

private:
    void Report(std::string_view tool) const;
    // Once a display mode has ended, the selection is shown against the whole model again.
    void HighlightSelectionAgain();

    const IViewerContext& viewer;
    IUserSettings& settings;
    IEventReporter& reporter;
    ILogService& log;
    bool isolateOn = false;
    bool labelsOn = true;
    Connection tapHides;
};

} // namespace soma

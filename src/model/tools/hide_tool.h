// Hiding structures, with undo through the part-state history, and the mode in which a tap hides.
#pragma once

#include "engine/scene/scene.h"
#include "services/records/part_state.h"

#include <span>

namespace soma {

// Every call ends with a capture of the part states into the history. Main thread only.
class IHideTool {
public:
    virtual ~IHideTool() = default;

    virtual void HidePart(SceneObject* part) = 0;
    // Skips missing and already hidden parts; clears the selection once if a selected part was hidden.
    virtual void HideParts(std::span<SceneObject* const> parts) = 0;
    virtual void HideAll() = 0;
    // Shows again what this tool hid, and nothing else.
    virtual void ShowAll() = 0;
    virtual void CaptureState() = 0;
};

// While enabled, a tapped part is hidden instead of selected. Starts disabled.
class ITapToHideMode {
public:
    virtual ~ITapToHideMode() = default;

    virtual bool IsEnabled() const = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The new state.
    virtual bool Toggle() = 0;
    // Whether the part was hidden: only while enabled, and only an active part.
    virtual bool TryHide(SceneObject* part) = 0;
    // Whether a hide happened at most this many seconds ago. The first question after a hide consumes the answer.
    virtual bool WasJustHidden(float window) = 0;

    Signal<SceneObject*> partHidden;
};

// The viewer's undo button.
class IVisibilityUndo {
public:
    virtual ~IVisibilityUndo() = default;

    // The snapshot that was applied again.
    virtual PartSetSnapshot Undo() = 0;
    // Undo is possible above 1: the oldest entry is the state as loaded.
    virtual int StateCount() const = 0;
};

} // namespace soma

namespace soma {

class IPartStateHistory;
class IModelScene;
class ISelectionSet;
class ISelectionController;

class HideTool final : public IHideTool {
public:
    HideTool(ISelectionSet& selection, ISelectionController& controller, IPartStateHistory& history, IModelScene& scene)
        : selection(selection), controller(controller), history(history), scene(scene) {}

    void HidePart(SceneObject* part) override;
    void HideParts(std::span<SceneObject* const> parts) override;
    // Every part of the model: the root's direct children.
    void HideAll() override;
    void ShowAll() override;
    void CaptureState() override;

private:
    ISelectionSet& selection;
    ISelectionController& controller;
    IPartStateHistory& history;
    IModelScene& scene;
    // Newest last: the parts that each call hid.
    std::vector<std::vector<Handle<SceneObject>>> hiddenBatches;
};

// Times a hide by the frame time of the main loop.
class TapToHideMode final : public ITapToHideMode {
public:
    TapToHideMode(IHideTool& hideTool, const MainLoop& loop) : hideTool(hideTool), loop(loop) {}

    bool IsEnabled() const override { return enabled; }
    void Enable() override { enabled = true; }
    void Disable() override { enabled = false; }
    bool Toggle() override { return enabled = !enabled; }
    bool TryHide(SceneObject* part) override;
    bool WasJustHidden(float window) override;

private:
    IHideTool& hideTool;
    const MainLoop& loop;
    bool enabled = false;
    bool justHidden = false;
    double lastHideTime = -1;
};

class VisibilityUndo final : public IVisibilityUndo {
public:
    explicit VisibilityUndo(IPartStateHistory& history) : history(history) {}

    PartSetSnapshot Undo() override;
    int StateCount() const override;

private:
    IPartStateHistory& history;
};

} // namespace soma

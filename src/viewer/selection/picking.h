// From a tap on the view to an action on the structure under it.
#pragma once

#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "model/pins/annotation_state.h"
#include "model/selection_controller.h"
#include "model/tools/hide_tool.h"
#include "services/log/log_service.h"
#include "viewer/input/viewer_input.h"

namespace soma {

class IPickReceiver {
public:
    virtual ~IPickReceiver() = default;

    virtual void OnPicked(SceneObject& part) = 0;
    virtual void OnPickedNothing() = 0;
};

// One rule of the pick table; the first that accepts a part handles it.
class IPickHandler {
public:
    virtual ~IPickHandler() = default;

    virtual bool CanHandle(const SceneObject& part) const = 0;
    virtual void Handle(SceneObject& part) = 0;
};

// Off while another screen, such as a quiz, owns the model.
class IPickingSwitch {
public:
    virtual ~IPickingSwitch() = default;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class PickingSwitch final : public IPickingSwitch {
public:
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }

private:
    bool enabled = true;
};

// Casts the ray of every tap from its camera, triggers included, and tells the receiver what it hit. Listens only while
// enabled.
class PartPicker final : public Component {
public:
    PartPicker(IViewerInputEvents& input, const Physics& physics, IPickReceiver& receiver, Camera& camera)
        : input(input), physics(physics), receiver(receiver), camera(camera) {}

private:
    void OnEnable() override;
    void OnDisable() override { listening.Disconnect(); }

    IViewerInputEvents& input;
    const Physics& physics;
    IPickReceiver& receiver;
    Handle<Camera> camera;
    Connection listening;
};

class PickDispatcher final : public IPickReceiver {
public:
    static constexpr std::string_view kUnhandledPrefix = "No pick handler takes ";

    // The handlers in the order they are bound: the group rule before the plain one.
    PickDispatcher(ILogService& log, std::vector<IPickHandler*> handlers, ISelectionController& selection,
                   const IPickingSwitch& picking)
        : log(log), handlers(std::move(handlers)), selection(selection), picking(picking) {}

    void OnPicked(SceneObject& part) override;
    void OnPickedNothing() override;

private:
    ILogService& log;
    std::vector<IPickHandler*> handlers;
    ISelectionController& selection;
    const IPickingSwitch& picking;
};

// Structures of the landmark category are selected within their group, and their pin is focused.
class CategoryPickHandler final : public IPickHandler {
public:
    CategoryPickHandler(ISelectionController& selection, IAnnotationState& labels)
        : selection(selection), labels(labels) {}

    bool CanHandle(const SceneObject& part) const override;
    void Handle(SceneObject& part) override;

private:
    ISelectionController& selection;
    IAnnotationState& labels;
};

// Any structure: hidden in tap-to-hide mode, else selected.
class PartInfoPickHandler final : public IPickHandler {
public:
    PartInfoPickHandler(ISelectionController& selection, ITapToHideMode& tapToHide)
        : selection(selection), tapToHide(tapToHide) {}

    bool CanHandle(const SceneObject& part) const override;
    void Handle(SceneObject& part) override;

private:
    ISelectionController& selection;
    ITapToHideMode& tapToHide;
};

} // namespace soma

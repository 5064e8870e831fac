// The user's switch between single selection and a selection of several structures.
#pragma once

#include "engine/scene/scene_object.h"

namespace soma {

// Its state is the `multiSelect` user setting. Main thread only.
class IMultiSelectMode {
public:
    virtual ~IMultiSelectMode() = default;

    // Selects (or deselects) the part through the selection controller while the mode is on.
    virtual void TrySelect(SceneObject* part) = 0;
    virtual void ClearSelection() = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Toggle() = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

} // namespace soma

namespace soma {

class ISelectionController;
class IUserSettings;

class MultiSelectMode final : public IMultiSelectMode {
public:
    MultiSelectMode(ISelectionController& controller, IUserSettings& settings)
        : controller(controller), settings(settings) {}

    void TrySelect(SceneObject* part) override;
    void ClearSelection() override;
    bool IsEnabled() const override;
    void Toggle() override;
    void Enable() override;
    void Disable() override;

private:
    ISelectionController& controller;
    IUserSettings& settings;
};

} // namespace soma

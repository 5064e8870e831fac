// Puts the viewer's tools back before the viewer is left.
#pragma once

#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "model/tools/multi_select_mode.h"
#include "viewer/framing/framing_service.h"

namespace soma {

class ISceneResetter {
public:
    virtual ~ISceneResetter() = default;

    // Before the viewer navigates away, and when it closes.
    virtual void Reset() = 0;
};

// Leaves the display mode, takes the colours off, hides the model so that the screens after the viewer do not show
// it, ends the multiple selection and frames what is left, in this order. The colours go because the model that comes
// next is not the one they were laid on: left on, the tool would show itself on over a model it never coloured.
class SceneResetter final : public ISceneResetter {
public:
    SceneResetter(IHideTool& hiding, IDisplayModeController& displayModes, IColourTool& colouring,
                  IMultiSelectMode& multiSelect, IFramingService& framing)
        : hiding(hiding),
          displayModes(displayModes),
          colouring(colouring),
          multiSelect(multiSelect),
          framing(framing) {}

    void Reset() override {
        displayModes.Exit();
        if (colouring.IsActive())
            colouring.Disable();
        hiding.HideAll();
        multiSelect.ClearSelection();
        framing.FrameAll();
    }

private:
    IHideTool& hiding;
    IDisplayModeController& displayModes;
    IColourTool& colouring;
    IMultiSelectMode& multiSelect;
    IFramingService& framing;
};

} // namespace soma

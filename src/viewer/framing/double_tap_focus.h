// Two taps in quick succession focus the camera on what is selected.
#pragma once

#include "model/tools/hide_tool.h"
#include "viewer/framing/framing_service.h"
#include "viewer/input/viewer_input.h"
#include "viewer/selection/picking.h"

namespace soma {

// Listens to the input's taps while enabled. A pair whose taps hid a part in tap-to-hide mode moves nothing, and
// neither does a pair while picking is off.
class DoubleTapFocus final : public Component {
public:
    DoubleTapFocus(IViewerInputEvents& input, IFramingService& framing, ITapToHideMode& tapToHide,
                   const IPickingSwitch& picking, const CameraTuningSettings& tuning)
        : input(input), framing(framing), tapToHide(tapToHide), picking(picking), tuning(tuning) {}

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnGesture(const InputFrame& frame);
    void Forget() { pendingTime.reset(); }

    IViewerInputEvents& input;
    IFramingService& framing;
    ITapToHideMode& tapToHide;
    const IPickingSwitch& picking;
    const CameraTuningSettings& tuning;
    // The game time of the first tap of a pair.
    std::optional<double> pendingTime;
    Connection listening;
};

} // namespace soma

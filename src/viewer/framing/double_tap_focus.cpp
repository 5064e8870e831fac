/*
 * Pairs taps by keeping the time of the first in pendingTime; a second within
 * tuning.doubleTapInterval focuses the selection, and a later one becomes the first of a new pair.
 */
#include "viewer/framing/double_tap_focus.h"

namespace soma {

void DoubleTapFocus::OnEnable() {
    listening = input.gesture.Connect([this](const InputFrame& frame) { OnGesture(frame); });
}

void DoubleTapFocus::OnDisable() {
    listening.Disconnect();
    Forget();
}

void DoubleTapFocus::OnGesture(const InputFrame& frame) {
    if (!frame.tapped)
        return;
    if (!picking.Enabled()) {
        Forget();
        return;
    }
    const double now = Time().time;
    // A second tap exactly at the end of the window still counts.
    if (!pendingTime || now - *pendingTime > tuning.doubleTapInterval) {
        pendingTime = now;
        return;
    }
    // Cleared before acting, so a third quick tap starts a new pair.
    Forget();
    if (!tapToHide.WasJustHidden(tuning.doubleTapInterval))
        framing.FocusSelection();
}

} // namespace soma

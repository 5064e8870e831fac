/*
 * Counts overlapping Show and Hide calls so that the overlay goes only after the last one ends,
 * and not before its minimum time is over. A Hide that comes too early starts a cancellable delay.
 */
#include "ui/busy_overlay.h"

#include "engine/core/waits.h"

namespace soma {

void BusyOverlay::Show(std::string status) {
    if (!popups)
        return;
    // Only the first Show sets the text; nested ones just add to the count.
    if (count++ == 0) {
        CancelPendingHide();
        shownAt = clock.Now();
        popups->ShowBusy(std::move(status));
    }
}

void BusyOverlay::Hide() {
    if (count <= 0) {
        count = 0;
        TryHide();
    } else if (--count == 0) {
        TryHide();
    }
}

void BusyOverlay::TryHide() {
    if (!popups || count > 0)
        return;
    const Seconds remaining = kMinimumShown - (clock.Now() - shownAt);
    CancelPendingHide();
    if (remaining <= Seconds(0)) {
        popups->HideBusy();
        return;
    }
    pendingHide.emplace();
    hiding = HideAfterAsync(remaining, pendingHide->Token());
}

Task<> BusyOverlay::HideAfterAsync(Seconds delay, CancellationToken token) {
    try {
        co_await Delay(delay, token);
    } catch (const OperationCancelled&) {
        co_return;
    }
    // A Show may have come during the wait, so the state is checked again.
    if (token.IsCancelled() || count > 0 || !popups)
        co_return;
    pendingHide.reset();
    popups->HideBusy();
}

void BusyOverlay::CancelPendingHide() {
    if (pendingHide) {
        pendingHide->Cancel();
        pendingHide.reset();
    }
}

} // namespace soma

// The loading screen that the launch and the screens put up around their waits. It counts requests: the first shows
// the busy overlay, the last ends it, but never before it has been up for 3 s. Main thread only.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/main_loop.h"
#include "ui/popups.h"

namespace soma {

class BusyOverlay final : public Object, public ILoadingScreen {
public:
    static constexpr Seconds kMinimumShown{3};

    BusyOverlay(const MainLoop& loop, IPopupService* popups) : clock(loop.GetClock()), popups(popups) {}
    ~BusyOverlay() override { CancelPendingHide(); }

    void Show(std::string status) override;
    // Ends one request; without any, it takes down an overlay that is still up.
    void Hide() override;

    int RequestCount() const { return count; }
    bool IsHidingLater() const { return pendingHide.has_value(); }

private:
    void TryHide();
    Task<> HideAfterAsync(Seconds delay, CancellationToken token);
    void CancelPendingHide();

    const Clock& clock;
    IPopupService* popups;
    int count = 0;
    Seconds shownAt{-1e9};
    std::optional<CancellationSource> pendingHide;
    Task<> hiding = CompletedTask();
};

} // namespace soma

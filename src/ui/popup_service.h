// The three overlays over every screen: the busy overlay, the message dialog and the confirmation. Each is built on
// its first use and kept. Main thread only.
#pragma once

#include "ui/confirm_dialog.h"
#include "ui/popup_dialog.h"
#include "ui/popups.h"
#include "ui/random_entry_widget.h"
#include "ui/screen_router.h"

namespace soma {

class PopupService final : public Object, public IPopupService, public IDisposable {
public:
    PopupService(const ScreenRegistry& registry, ScreenRouter& router, ILogService* log)
        : registry(registry), router(router), log(log) {}
    ~PopupService() override { Dispose(); }

    // The text is for the log; the overlay shows its hints.
    void ShowBusy(std::string text) override;
    void HideBusy() override;
    void ShowTitledMessage(std::string text, std::string title) override;
    void ShowMessage(const std::string& text) override;
    void ShowOfflinePopup() override;
    void HideMessage() override;
    Task<bool> ConfirmAsync(std::string text, std::string title) override;
    bool HandleBack() override;

    void Dispose() override;

    bool IsMessageOpen() const { return messageOpen; }
    // Null until first shown.
    PopupDialog* MessageDialog() const { return Live(message) ? &message->GetView<PopupDialog>() : nullptr; }
    RandomEntryWidget* BusyWidget() const { return Live(busy) ? &busy->GetView<RandomEntryWidget>() : nullptr; }
    ConfirmDialogView* ConfirmDialog() const {
        return Live(confirmation) ? &confirmation->GetView<ConfirmDialogView>() : nullptr;
    }

private:
    static bool Live(const std::unique_ptr<OverlayHandle>& handle) { return handle && handle->IsAlive(); }
    template <class View>
    View& GetOrCreate(std::unique_ptr<OverlayHandle>& slot);
    void BringToFront(OverlayHandle& handle);
    PopupDialog& OpenMessageDialog();

    const ScreenRegistry& registry;
    ScreenRouter& router;
    ILogService* log;
    std::unique_ptr<OverlayHandle> busy;
    std::unique_ptr<OverlayHandle> message;
    std::unique_ptr<OverlayHandle> confirmation;
    int frontOrder = kOverlaySortOrder;
    bool messageOpen = false;
};

} // namespace soma

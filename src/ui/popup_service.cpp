/*
 * Creates overlays on demand and drives them for its callers. A request gets its view through
 * GetOrCreate, which reuses an overlay that is still alive, and the message dialog and the
 * confirmation are then raised above what was raised before. The message calls set messageOpen,
 * while HideMessage and HandleBack clear it.
 */
#include "ui/popup_service.h"

namespace soma {

template <class View>
View& PopupService::GetOrCreate(std::unique_ptr<OverlayHandle>& slot) {
    if (!Live(slot))
        slot = router.CreateOverlay(registry.Find(ScreenKey::Of<View>()));
    return slot->GetView<View>();
}

void PopupService::BringToFront(OverlayHandle& handle) {
    if (ui::Document* document = handle.View().FindDocument())
        document->SetSortOrder(++frontOrder);
}

void PopupService::ShowBusy(std::string text) {
    if (log)
        log->Info("Busy: {}", text);
    GetOrCreate<RandomEntryWidget>(busy).Show();
}

void PopupService::HideBusy() {
    if (Live(busy))
        busy->View().Hide();
}

PopupDialog& PopupService::OpenMessageDialog() {
    PopupDialog& dialog = GetOrCreate<PopupDialog>(message);
    // The slot may be dereferenced only here, after GetOrCreate has filled it.
    BringToFront(*message);
    return dialog;
}

void PopupService::ShowTitledMessage(std::string text, std::string title) {
    OpenMessageDialog().ShowStyled(PopupStyle::Alert, std::move(text), std::move(title));
    messageOpen = true;
}

void PopupService::ShowMessage(const std::string& text) {
    OpenMessageDialog().ShowStyled(PopupStyle::Message, text, {});
    messageOpen = true;
}

void PopupService::ShowOfflinePopup() {
    OpenMessageDialog().Show(PopupStyle::Offline);
    messageOpen = true;
}

void PopupService::HideMessage() {
    if (Live(message))
        message->View().Hide();
    messageOpen = false;
}

Task<bool> PopupService::ConfirmAsync(std::string text, std::string title) {
    Task<bool> answer;
    try {
        ConfirmDialogView& dialog = GetOrCreate<ConfirmDialogView>(confirmation);
        BringToFront(*confirmation);
        answer = dialog.ShowAsync(std::move(text), std::move(title));
    } catch (const std::exception& error) {
        if (log)
            log->Warning("The confirmation could not be shown: {}", error.what());
        throw;
    }
    // Awaited outside the try, so the warning above is for a throw from creating, raising or
    // calling the dialog, and not for one that comes out of the wait.
    co_return co_await answer;
}

bool PopupService::HandleBack() {
    // The dialog can also close itself by its button or a key, which leaves messageOpen set;
    // without IsShowing, a back press would then be used up with nothing to close.
    if (!messageOpen || !Live(message) || !message->View().IsShowing())
        return false;
    message->View().Hide();
    messageOpen = false;
    return true;
}

void PopupService::Dispose() {
    for (std::unique_ptr<OverlayHandle>* slot : {&busy, &message, &confirmation})
        if (*slot)
            (*slot)->Destroy();
}

} // namespace soma

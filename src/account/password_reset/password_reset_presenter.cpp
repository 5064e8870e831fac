#include "account/password_reset/password_reset_presenter.h"

#include "account/forms/account_messages.h"

namespace soma {

class CodeEntryView;
class EmailSignInView;

PasswordResetPresenter::PasswordResetPresenter(PasswordResetView& view, INavigationService& navigation,
                                               ILogService& log, IPasswordReset& reset,
                                               ILocalizationService& localization, ILoadingScreen* busy)
    : ScreenPresenterOf(navigation, log), view(view), reset(reset), localization(localization), busy(busy) {
    connections += view.submitRequested.Connect([this](const std::string& email) { work = SubmitAsync(email); });
    connections += view.backRequested.Connect([this] {
        const bool canGoBack = this->navigation.CanGoBack();
        this->log.Info("Back from the password reset, can go back: {}", canGoBack);
        if (canGoBack)
            this->navigation.GoBack();
        else
            this->navigation.Open<EmailSignInView>();
    });
}

void PasswordResetPresenter::OnDispose() {
    connections.Clear();
}

void PasswordResetPresenter::OnNavigatedTo() {
    view.ShowView();
}

void PasswordResetPresenter::OnNavigatedFrom() {
    view.HideView();
}

Task<> PasswordResetPresenter::SubmitAsync(std::string email) {
    const Connection busyToken = busy ? busy->Acquire(Tr(localization, "account.busy.sending"_text)) : Connection();
    try {
        const ResetCodeRequestResult result = co_await reset.RequestResetCodeAsync(email);
        if (IsDisposed())
            co_return;
        if (result.isSuccess) {
            navigation.Open<CodeEntryView>();
        } else if (result.error == ResetCodeRequestError::AccountNotFound) {
            log.Info("No account has the address");
            view.SetError(fmt::format("{} {}", Tr(localization, "account.reset.notFound"_text), email));
        } else {
            log.Warning("The reset code could not be sent");
            view.SetError(Tr(localization, "account.reset.failed"_text));
        }
    } catch (const std::exception& error) {
        log.Error("Asking for a reset code failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(account_forms::ExceptionMessage(localization, error, "account.reset.failed"_text));
    }
}

} // namespace soma

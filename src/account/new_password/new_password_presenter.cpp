#include "account/new_password/new_password_presenter.h"

namespace soma {

class EmailSignInView;
class ResetDoneView;

NewPasswordPresenter::NewPasswordPresenter(NewPasswordView& view, INavigationService& navigation, ILogService& log,
                                           IPasswordReset& reset, ILocalizationService& localization,
                                           ILoadingScreen* busy)
    : ScreenPresenterOf(navigation, log), view(view), reset(reset), localization(localization), busy(busy) {
    connections += view.submitRequested.Connect([this](const std::string& password) { work = SubmitAsync(password); });
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
}

void NewPasswordPresenter::OnDispose() {
    connections.Clear();
}

void NewPasswordPresenter::OnNavigatedTo() {
    view.ShowView();
}

void NewPasswordPresenter::OnNavigatedFrom() {
    view.HideView();
}

Task<> NewPasswordPresenter::SubmitAsync(std::string password) {
    const Connection busyToken = busy ? busy->Acquire(Tr(localization, "account.busy.saving"_text)) : Connection();
    try {
        const NewPasswordResult result = co_await reset.SetNewPasswordAsync(password);
        if (IsDisposed())
            co_return;
        if (result.isSuccess) {
            navigation.Open<ResetDoneView>();
            co_return;
        }
        if (result.error == NewPasswordError::MissingData)
            log.Warning("The reset had no accepted code or address left");
        navigation.Open<EmailSignInView>();
    } catch (const std::exception& error) {
        log.Error("Setting the new password failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(Tr(localization, "account.error.request"_text));
    }
}

} // namespace soma

#include "account/code_entry/code_entry_presenter.h"

#include "account/forms/account_messages.h"
#include "engine/text/text.h"

namespace soma {

class HomeView;
class NewPasswordView;
class PasswordResetView;

CodeEntryPresenter::CodeEntryPresenter(CodeEntryView& view, INavigationService& navigation, ILogService& log,
                                       IAccountState& state, ISignInFlow& flow, IPasswordReset& reset,
                                       IEmailCodeSender& codes, ILocalizationService& localization,
                                       ILoadingScreen* busy)
    : ScreenPresenterOf(navigation, log),
      view(view),
      state(state),
      flow(flow),
      reset(reset),
      codes(codes),
      localization(localization),
      busy(busy) {
    connections += view.codeEntered.Connect([this](const std::string& code) { work = SubmitCodeAsync(code); });
    connections += view.resendRequested.Connect([this] { work = ResendCodeAsync(); });
    connections += view.backRequested.Connect([this] { GoBackOrRestartFlow(); });
}

void CodeEntryPresenter::OnDispose() {
    connections.Clear();
}

void CodeEntryPresenter::OnNavigatedTo(const CodeEntryArgs& args) {
    codeCheck = args.codeCheck;
    view.ShowView();
    StartCountdown();
}

void CodeEntryPresenter::OnNavigatedFrom() {
    view.HideView();
}

void CodeEntryPresenter::StartCountdown() {
    view.StartResendCountdown(Tr(localization, "account.code.resendIn"_text),
                              Tr(localization, "account.code.resend"_text));
}

Connection CodeEntryPresenter::Busy(TextKey status) {
    return busy ? busy->Acquire(Tr(localization, status)) : Connection();
}

Task<> CodeEntryPresenter::SubmitCodeAsync(std::string code) {
    try {
        if (state.PendingKind() == SignInKind::Registration) {
            log.Info("Confirming the registration");
            const Connection busyToken = Busy("account.busy.confirming"_text);
            // With a check, the check has finished the flow when it took the code.
            const RegistrationConfirmResult result =
                codeCheck ? co_await codeCheck(code) : co_await flow.ConfirmRegistrationAsync(code);
            if (IsDisposed())
                co_return;
            if (result.isSuccess) {
                if (!codeCheck)
                    navigation.OpenAsRoot<HomeView>();
            } else {
                // An account that was made but not signed in to is not a wrong code.
                view.SetError(Tr(localization, result.error == RegistrationConfirmError::SignInFailed
                                                   ? "account.code.signInFailed"_text
                                                   : "account.code.wrong"_text));
            }
            co_return;
        }
        if (text::IsBlank(code)) {
            view.SetError(Tr(localization, "account.code.wrong"_text));
            co_return;
        }
        const Connection busyToken = Busy("account.busy.checking"_text);
        const ResetCodeVerifyResult result = co_await reset.VerifyResetCodeAsync(code);
        if (IsDisposed())
            co_return;
        if (result.isSuccess) {
            log.Info("The reset code was taken");
            navigation.Open<NewPasswordView>();
        } else {
            view.SetError(Tr(localization, "account.code.wrong"_text));
        }
    } catch (const std::exception& error) {
        log.Error("Checking the code failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(Tr(localization, account_forms::IsConnectionFailure(error.what())
                                               ? "account.error.connection"_text
                                               : "account.code.wrong"_text));
    }
}

Task<> CodeEntryPresenter::ResendCodeAsync() {
    const std::string email = state.PendingEmail();
    if (text::IsBlank(email))
        co_return;
    const Connection busyToken = Busy("account.busy.resending"_text);
    try {
        const bool sent = state.PendingKind() == SignInKind::Registration
                              ? co_await codes.SendCodeAsync(email, SignInKind::Registration, state.PendingName(),
                                                             state.PendingPassword())
                              : (co_await reset.RequestResetCodeAsync(email)).isSuccess;
        if (IsDisposed())
            co_return;
        if (sent)
            StartCountdown();
        else
            view.SetError(Tr(localization, "account.code.resendFailed"_text));
    } catch (const std::exception& error) {
        log.Error("Sending the code again failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(Tr(localization, "account.error.connection"_text));
    }
}

void CodeEntryPresenter::GoBackOrRestartFlow() {
    const bool canGoBack = navigation.CanGoBack();
    log.Info("Back from the code, can go back: {}, registration: {}", canGoBack,
             state.PendingKind() == SignInKind::Registration);
    if (canGoBack)
        navigation.GoBack();
    else if (state.PendingKind() == SignInKind::Registration)
        navigation.Open<RegistrationView>();
    else
        navigation.Open<PasswordResetView>();
}

} // namespace soma

#include "account/registration/registration_presenter.h"

#include "account/forms/account_messages.h"

namespace soma {

class EmailSignInView;
class HomeView;

RegistrationPresenter::RegistrationPresenter(RegistrationView& view, INavigationService& navigation, ILogService& log,
                                             ILocalizationService& localization, ISignInFlow& flow,
                                             IEmailSignInService& signIn, ISessionState& session, ILoadingScreen* busy,
                                             ISupportFeedback* support)
    : ScreenPresenterOf(navigation, log),
      view(view),
      localization(localization),
      flow(flow),
      signIn(signIn),
      session(session),
      busy(busy),
      support(support) {
    connections += view.registerRequested.Connect(
        [this](const std::string& name, const std::string& email, const std::string& password) {
            work = RegisterAsync(name, email, password);
        });
    connections += view.browserRequested.Connect([this] { work = BrowserSignInAsync(); });
    connections += view.signInRequested.Connect([this] { this->navigation.Open<EmailSignInView>(); });
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += view.supportRequested.Connect([this] {
        if (this->support)
            this->support->ShowFeedbackForm();
    });
}

void RegistrationPresenter::OnDispose() {
    connections.Clear();
}

void RegistrationPresenter::OnNavigatedTo(const RegistrationArgs& args) {
    onComplete = args.onComplete;
    view.ShowView();
    view.SetError(args.message);
}

void RegistrationPresenter::OnNavigatedFrom() {
    view.HideView();
}

Connection RegistrationPresenter::Busy(TextKey status) {
    return busy ? busy->Acquire(Tr(localization, status)) : Connection();
}

void RegistrationPresenter::CompleteRegistration() {
    if (onComplete)
        onComplete();
    else
        navigation.OpenAsRoot<HomeView>();
}

Task<> RegistrationPresenter::RegisterAsync(std::string name, std::string email, std::string password) {
    const Connection busyToken = Busy("account.busy.registering"_text);
    if (session.IsActive()) {
        navigation.OpenAsRoot<HomeView>();
        co_return;
    }
    const RegistrationStartResult result = co_await flow.StartRegistrationAsync(name, email, password);
    if (IsDisposed())
        co_return;
    if (result.isSuccess) {
        // The code entry finishes the registration through this screen, which stays below it.
        navigation.Open<CodeEntryView>(
            CodeEntryArgs{.codeCheck = [this](std::string code) { return VerifyCodeAsync(code); }});
        co_return;
    }
    if (result.error == RegistrationStartError::AccountExists)
        log.Info("The address already has an account");
    navigation.Open<RegistrationView>(
        RegistrationArgs{.onComplete = onComplete,
                         .message = Tr(localization, result.error == RegistrationStartError::AccountExists
                                                         ? "account.registration.exists"_text
                                                         : "account.registration.failed"_text)});
}

Task<RegistrationConfirmResult> RegistrationPresenter::VerifyCodeAsync(std::string code) {
    const RegistrationConfirmResult result = co_await flow.ConfirmRegistrationAsync(code);
    if (result.isSuccess && !IsDisposed())
        CompleteRegistration();
    co_return result;
}

Task<> RegistrationPresenter::BrowserSignInAsync() {
    if (session.IsActive()) {
        navigation.OpenAsRoot<HomeView>();
        if (onComplete)
            onComplete();
        co_return;
    }
    const Connection busyToken = Busy("account.busy.browser"_text);
    try {
        const EmailSignInResult result = co_await signIn.SignInWithFirstProviderAsync();
        if (IsDisposed())
            co_return;
        if (result.isSuccess)
            CompleteRegistration();
        else
            view.SetError(Tr(localization, "account.browser.failed"_text));
    } catch (const std::exception& error) {
        log.Error("The browser's sign-in failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(account_forms::ExceptionMessage(localization, error, "account.browser.failed"_text));
    }
}

} // namespace soma

#include "account/email_sign_in/email_sign_in_presenter.h"

#include "account/account_args.h"
#include "account/forms/account_messages.h"

namespace soma {

class HomeView;
class PasswordResetView;

EmailSignInPresenter::EmailSignInPresenter(EmailSignInView& view, INavigationService& navigation, ILogService& log,
                                           ISessionState& session, IEmailSignInService& signIn,
                                           ILocalizationService& localization, ILoadingScreen* busy,
                                           ISupportFeedback* support, LoopbackSignIn* browser)
    : ScreenPresenterOf(navigation, log),
      view(view),
      session(session),
      signIn(signIn),
      localization(localization),
      busy(busy),
      support(support),
      browser(browser) {
    connections += view.submitRequested.Connect(
        [this](const std::string& email, const std::string& password) { work = SignInAsync(email, password); });
    connections += view.browserRequested.Connect([this] { work = BrowserSignInAsync(); });
    connections += view.browserCancelRequested.Connect([this] {
        browserCancelled = true;
        if (this->browser)
            this->browser->CancelWaiting();
    });
    connections += view.resetPasswordRequested.Connect([this] { this->navigation.Open<PasswordResetView>(); });
    connections += view.createAccountRequested.Connect([this] { this->navigation.Open<RegistrationView>(); });
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += view.supportRequested.Connect([this] {
        if (this->support)
            this->support->ShowFeedbackForm();
    });
}

void EmailSignInPresenter::OnDispose() {
    connections.Clear();
    if (browser && browser->IsWaiting())
        browser->CancelWaiting();
}

void EmailSignInPresenter::OnNavigatedTo() {
    if (session.IsActive()) {
        view.HideView();
        navigation.OpenAsRoot<HomeView>();
        return;
    }
    view.ShowView();
}

void EmailSignInPresenter::OnNavigatedFrom() {
    view.HideView();
}

std::string EmailSignInPresenter::SignInErrorText(EmailSignInError error) {
    switch (error) {
    case EmailSignInError::Refused:
        return Tr(localization, "account.signIn.refused"_text);
    case EmailSignInError::Failed:
    case EmailSignInError::None:
        break;
    }
    return Tr(localization, "account.signIn.failed"_text);
}

Task<> EmailSignInPresenter::SignInAsync(std::string email, std::string password) {
    if (session.IsActive()) {
        navigation.OpenAsRoot<HomeView>();
        co_return;
    }
    const Connection busyToken = busy ? busy->Acquire(Tr(localization, "account.busy.signingIn"_text)) : Connection();
    try {
        const EmailSignInResult result = co_await signIn.SignInWithEmailAsync(email, password);
        if (IsDisposed())
            co_return;
        if (result.isSuccess)
            navigation.OpenAsRoot<HomeView>();
        else
            view.SetError(SignInErrorText(result.error));
    } catch (const std::exception& error) {
        log.Error("Signing in failed: {}", error.what());
        if (!IsDisposed())
            view.SetError(account_forms::ExceptionMessage(localization, error, "account.signIn.failed"_text));
    }
}

Task<> EmailSignInPresenter::BrowserSignInAsync() {
    if (session.IsActive()) {
        navigation.OpenAsRoot<HomeView>();
        co_return;
    }
    // The browser has the user's attention: the screen says so and offers to give up, in place of the busy overlay.
    view.SetError("");
    view.SetBrowserWaiting(true);
    browserCancelled = false;
    try {
        const EmailSignInResult result = co_await signIn.SignInWithFirstProviderAsync();
        if (IsDisposed())
            co_return;
        view.SetBrowserWaiting(false);
        if (result.isSuccess)
            navigation.OpenAsRoot<HomeView>();
        else if (!browserCancelled)
            navigation.Open<RegistrationView>(
                RegistrationArgs{.message = Tr(localization, "account.browser.failed"_text)});
    } catch (const std::exception& error) {
        log.Error("The browser's sign-in failed: {}", error.what());
        if (IsDisposed())
            co_return;
        view.SetBrowserWaiting(false);
        view.SetError(account_forms::ExceptionMessage(localization, error, "account.browser.failed"_text));
    }
}

} // namespace soma

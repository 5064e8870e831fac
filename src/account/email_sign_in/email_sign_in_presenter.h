// The e-mail sign-in screen: it signs in with an address and a password or through the browser, and leads to the
// password reset and the registration. A signed-in user goes straight to the home screen. Main thread only.
#pragma once

#include "account/email_sign_in/email_sign_in_view.h"
#include "account/services/account_services.h"
#include "account/sign_in/loopback_sign_in.h"
#include "backend/session_state.h"
#include "backend/support_feedback.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class EmailSignInPresenter final : public ScreenPresenterOf<> {
public:
    EmailSignInPresenter(EmailSignInView& view, INavigationService& navigation, ILogService& log,
                         ISessionState& session, IEmailSignInService& signIn, ILocalizationService& localization,
                         ILoadingScreen* busy, ISupportFeedback* support, LoopbackSignIn* browser);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const Task<>& Work() const { return work; }

protected:
    void OnDispose() override;

private:
    Task<> SignInAsync(std::string email, std::string password);
    Task<> BrowserSignInAsync();
    std::string SignInErrorText(EmailSignInError error);

    EmailSignInView& view;
    ISessionState& session;
    IEmailSignInService& signIn;
    ILocalizationService& localization;
    ILoadingScreen* busy;
    ISupportFeedback* support;
    LoopbackSignIn* browser;
    Connections connections;
    Task<> work = CompletedTask();
    // A user who gave up on the browser is not told that it failed.
    bool browserCancelled = false;
};

} // namespace soma

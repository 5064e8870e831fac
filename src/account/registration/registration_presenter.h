// The registration screen: it checks the address and has a code e-mailed, then opens the code entry with the check
// that creates the account and signs in. A failure opens a fresh form over this one, with its message. Main thread
// only.
#pragma once

#include "account/account_args.h"
#include "account/registration/registration_view.h"
#include "account/services/account_services.h"
#include "account/sign_in/loopback_sign_in.h"
#include "backend/session_state.h"
#include "backend/support_feedback.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class RegistrationPresenter final : public ScreenPresenterOf<RegistrationArgs> {
public:
    RegistrationPresenter(RegistrationView& view, INavigationService& navigation, ILogService& log,
                          ILocalizationService& localization, ISignInFlow& flow, IEmailSignInService& signIn,
                          ISessionState& session, ILoadingScreen* busy, ISupportFeedback* support);

    void OnNavigatedTo(const RegistrationArgs& args) override;
    void OnNavigatedFrom() override;

    const Task<>& Work() const { return work; }

protected:
    void OnDispose() override;

private:
    Task<> RegisterAsync(std::string name, std::string email, std::string password);
    Task<RegistrationConfirmResult> VerifyCodeAsync(std::string code);
    Task<> BrowserSignInAsync();
    void CompleteRegistration();
    Connection Busy(TextKey status);

    RegistrationView& view;
    ILocalizationService& localization;
    ISignInFlow& flow;
    IEmailSignInService& signIn;
    ISessionState& session;
    ILoadingScreen* busy;
    ISupportFeedback* support;
    std::function<void()> onComplete;
    Connections connections;
    Task<> work = CompletedTask();
};

} // namespace soma

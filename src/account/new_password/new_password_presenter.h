// The new-password screen: it sets the password with the accepted reset code and signs in with it, then shows the
// completion screen. A refusal sends the user to the e-mail sign-in without a word. Main thread only.
#pragma once

#include "account/new_password/new_password_view.h"
#include "account/services/account_services.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class NewPasswordPresenter final : public ScreenPresenterOf<> {
public:
    NewPasswordPresenter(NewPasswordView& view, INavigationService& navigation, ILogService& log, IPasswordReset& reset,
                         ILocalizationService& localization, ILoadingScreen* busy);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const Task<>& Work() const { return work; }

protected:
    void OnDispose() override;

private:
    Task<> SubmitAsync(std::string password);

    NewPasswordView& view;
    IPasswordReset& reset;
    ILocalizationService& localization;
    ILoadingScreen* busy;
    Connections connections;
    Task<> work = CompletedTask();
};

} // namespace soma

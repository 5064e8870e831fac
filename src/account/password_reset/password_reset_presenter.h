// The password reset's first screen: it has a code e-mailed to the account's address and opens the code entry, or
// says why it could not. Main thread only.
#pragma once

#include "account/password_reset/password_reset_view.h"
#include "account/services/account_services.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class PasswordResetPresenter final : public ScreenPresenterOf<> {
public:
    PasswordResetPresenter(PasswordResetView& view, INavigationService& navigation, ILogService& log,
                           IPasswordReset& reset, ILocalizationService& localization, ILoadingScreen* busy);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const Task<>& Work() const { return work; }

protected:
    void OnDispose() override;

private:
    Task<> SubmitAsync(std::string email);

    PasswordResetView& view;
    IPasswordReset& reset;
    ILocalizationService& localization;
    ILoadingScreen* busy;
    Connections connections;
    Task<> work = CompletedTask();
};

} // namespace soma

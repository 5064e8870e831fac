// The code-entry screen: it takes the four digits that the backend e-mailed and, for a registration, creates the
// account and signs in (or hands the code to the check it was opened with); for a password reset, it checks the code
// and leads to the new password. A new code may be asked for once a minute. Main thread only.
#pragma once

#include "account/account_args.h"
#include "account/code_entry/code_entry_view.h"
#include "account/services/account_services.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class CodeEntryPresenter final : public ScreenPresenterOf<CodeEntryArgs> {
public:
    CodeEntryPresenter(CodeEntryView& view, INavigationService& navigation, ILogService& log, IAccountState& state,
                       ISignInFlow& flow, IPasswordReset& reset, IEmailCodeSender& codes,
                       ILocalizationService& localization, ILoadingScreen* busy);

    void OnNavigatedTo(const CodeEntryArgs& args) override;
    void OnNavigatedFrom() override;

    const Task<>& Work() const { return work; }

protected:
    void OnDispose() override;

private:
    Task<> SubmitCodeAsync(std::string code);
    Task<> ResendCodeAsync();
    void StartCountdown();
    void GoBackOrRestartFlow();
    Connection Busy(TextKey status);

    CodeEntryView& view;
    IAccountState& state;
    ISignInFlow& flow;
    IPasswordReset& reset;
    IEmailCodeSender& codes;
    ILocalizationService& localization;
    ILoadingScreen* busy;
    CodeCheck codeCheck;
    Connections connections;
    Task<> work = CompletedTask();
};

} // namespace soma

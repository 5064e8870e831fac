/*
 * Connects the account feature to the rest of the program in two separate steps: one binds its
 * services to their interfaces in the container, the other enters its screens in the registry,
 * each as a view paired with its presenter.
 */
#include "account/account_installer.h"

#include "account/code_entry/code_entry_presenter.h"
#include "account/email_sign_in/email_sign_in_presenter.h"
#include "account/new_password/new_password_presenter.h"
#include "account/password_reset/password_reset_presenter.h"
#include "account/registration/registration_presenter.h"
#include "account/reset_done/reset_done_presenter.h"
#include "engine/core/container.h"
#include "ui/screen_registry.h"

namespace soma {

void InstallAccounts(Container& container) {
    // Bound under its own type as well as the interface, so it can be requested either way; the
    // services below can be requested by interface only.
    container.Bind<LoopbackSignIn>().As<LoopbackSignIn, IBrowserAuthorization>();
    container.Bind<ProviderSignIn>().As<IProviderSignIn>();
    container.Bind<AccountState>().As<IAccountState>();
    container.Bind<EmailSignInService>().As<IEmailSignInService>();
    container.Bind<EmailCodeSender>().As<IEmailCodeSender>();
    container.Bind<PasswordReset>().As<IPasswordReset>();
    container.Bind<SignInFlow>().As<ISignInFlow>();
}

// A new account screen needs its line here and its presenter's include above. Each name repeats
// the folder of that presenter.
void AddAccountScreens(ScreenRegistry& registry) {
    registry.Add(ScreenRegistry::DescribeScreen<EmailSignInView, EmailSignInPresenter>("account/email_sign_in"));
    registry.Add(ScreenRegistry::DescribeScreen<CodeEntryView, CodeEntryPresenter>("account/code_entry"));
    registry.Add(ScreenRegistry::DescribeScreen<PasswordResetView, PasswordResetPresenter>("account/password_reset"));
    registry.Add(ScreenRegistry::DescribeScreen<RegistrationView, RegistrationPresenter>("account/registration"));
    registry.Add(ScreenRegistry::DescribeScreen<NewPasswordView, NewPasswordPresenter>("account/new_password"));
    registry.Add(ScreenRegistry::DescribeScreen<ResetDoneView, ResetDonePresenter>("account/reset_done"));
}

} // namespace soma

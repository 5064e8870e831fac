#include "account/services/account_services.h"

#include "engine/io/device.h"
#include "engine/text/text.h"
#include "services/app_constants.h"

namespace soma {
namespace {

constexpr std::string_view kKindNames[] = {"Registration", "PasswordReset", "Other"};

std::string_view KindName(SignInKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::string_view FailureKindName(ApiErrorKind kind) {
    switch (kind) {
    case ApiErrorKind::None:
        return "none";
    case ApiErrorKind::Network:
        return "network";
    case ApiErrorKind::HttpStatus:
        return "status";
    case ApiErrorKind::InvalidResponse:
        return "invalid reply";
    }
    return "unknown";
}

EmailSignInRequest SignInRequest(std::string email, std::string password, const Device& device) {
    return {std::move(email), std::move(password), device.Id(), std::string(kAppVersion)};
}

} // namespace

Task<> AccountState::SetPendingRegistrationAsync(std::string name, std::string email, std::string typedPassword,
                                                 std::string code) {
    settings.Set(&UserSettingsData::accountPrimaryText, std::move(name));
    password = std::move(typedPassword);
    settings.Set(&UserSettingsData::accountRetainedText, std::move(email));
    settings.Set(&UserSettingsData::accountMatchText, std::move(code));
    settings.Set(&UserSettingsData::signInKindName, std::string(KindName(SignInKind::Registration)));
    co_await settings.SaveAsync();
}

Task<> AccountState::SetPendingResetAsync(std::string email, std::string code) {
    settings.Set(&UserSettingsData::accountRetainedText, std::move(email));
    settings.Set(&UserSettingsData::accountMatchText, std::move(code));
    settings.Set(&UserSettingsData::signInKindName, std::string(KindName(SignInKind::PasswordReset)));
    co_await settings.SaveAsync();
}

SignInKind AccountState::PendingKind() const {
    for (std::size_t index = 0; index < std::size(kKindNames); ++index)
        if (settings.Values().signInKindName == kKindNames[index])
            return static_cast<SignInKind>(index);
    return SignInKind::PasswordReset;
}

Task<> AccountState::ClearAsync() {
    settings.Set(&UserSettingsData::accountMatchText, "");
    settings.Set(&UserSettingsData::signInKindName, "");
    settings.Set(&UserSettingsData::accountPrimaryText, "");
    password.clear();
    co_await settings.SaveAsync();
}

Task<EmailSignInResult> EmailSignInService::SignInWithEmailAsync(std::string email, std::string password) {
    const bool signedIn =
        co_await backend.EmailSignInAsync(SignInRequest(std::string(text::Trim(email)), std::move(password), device));
    if (signedIn)
        co_return EmailSignInResult::Success();
    co_return EmailSignInResult::Failure(text::EqualsIgnoreCase(backend.LastError(), BackendApi::kSignInRefusal)
                                             ? EmailSignInError::Refused
                                             : EmailSignInError::Failed);
}

Task<EmailSignInResult> EmailSignInService::SignInWithFirstProviderAsync() {
    if (!co_await backend.BrowserSignInAsync())
        co_return EmailSignInResult::Failure(EmailSignInError::Failed);
    reporter.ReportAction("sign_in", "browser");
    log.Info("Signed in through the browser");
    co_return EmailSignInResult::Success();
}

Task<EmailSignInResult> EmailSignInService::SignInWithSecondProviderAsync() {
    log.Info("Signing in through the second provider");
    if (!co_await backend.ProviderSignInAsync()) {
        log.Warning("The second provider's sign-in failed");
        co_return EmailSignInResult::Failure(EmailSignInError::Failed);
    }
    log.Info("Signed in through the second provider");
    reporter.ReportAction("sign_in", "provider");
    co_return EmailSignInResult::Success();
}

Task<bool> EmailCodeSender::SendCodeAsync(std::string email, SignInKind kind, std::string name, std::string password) {
    if (text::IsBlank(email))
        co_return false;
    if (kind == SignInKind::Registration)
        co_await state.SetPendingRegistrationAsync(std::move(name), email, std::move(password), "");
    else
        co_await state.SetPendingResetAsync(email, "");
    const ApiResult<StatusResponse> result = co_await endpoints.RequestEmailCodeAsync(
        email, kind == SignInKind::Registration ? EmailCodePurpose::Registration : EmailCodePurpose::PasswordReset);
    if (result.IsSuccess())
        co_return true;
    const bool severe = result.kind == ApiErrorKind::InvalidResponse || result.statusCode >= 500;
    log.Log(severe ? LogLevel::Error : LogLevel::Warning,
            fmt::format("No code was sent for {}: {} (status {}, {})", KindName(kind), result.error, result.statusCode,
                        FailureKindName(result.kind)));
    co_return false;
}

Task<ResetCodeRequestResult> PasswordReset::RequestResetCodeAsync(std::string email) {
    switch (co_await backend.AccountExistsAsync(email)) {
    case AccountLookup::Missing:
        co_return ResetCodeRequestResult::Failure(ResetCodeRequestError::AccountNotFound);
    case AccountLookup::Failed:
        co_return ResetCodeRequestResult::Failure(ResetCodeRequestError::LookupFailed);
    case AccountLookup::Exists:
        break;
    }
    if (!co_await codes.SendCodeAsync(email, SignInKind::PasswordReset, "", ""))
        co_return ResetCodeRequestResult::Failure(ResetCodeRequestError::CodeRequestFailed);
    co_return ResetCodeRequestResult::Success();
}

Task<ResetCodeVerifyResult> PasswordReset::VerifyResetCodeAsync(std::string code) {
    const std::string email = state.PendingEmail();
    if (text::IsBlank(code) || text::IsBlank(email))
        co_return ResetCodeVerifyResult::Failure(ResetCodeVerifyError::MissingData);
    if (!co_await backend.SubmitEmailFormAsync({email, code, ""}))
        co_return ResetCodeVerifyResult::Failure(ResetCodeVerifyError::Rejected);
    co_await state.SetPendingResetAsync(email, code);
    co_return ResetCodeVerifyResult::Success();
}

Task<NewPasswordResult> PasswordReset::SetNewPasswordAsync(std::string newPassword) {
    if (text::IsBlank(newPassword))
        co_return NewPasswordResult::Failure(NewPasswordError::MissingData);
    const std::string code = state.PendingCode();
    const std::string email = state.PendingEmail();
    if (code.empty() || email.empty())
        co_return NewPasswordResult::Failure(NewPasswordError::MissingData);
    switch (co_await backend.AccountExistsAsync(email)) {
    case AccountLookup::Missing:
        co_return NewPasswordResult::Failure(NewPasswordError::AccountNotFound);
    case AccountLookup::Failed:
        co_return NewPasswordResult::Failure(NewPasswordError::Rejected);
    case AccountLookup::Exists:
        break;
    }
    if (!co_await backend.SubmitEmailFormAsync({email, code, newPassword}))
        co_return NewPasswordResult::Failure(NewPasswordError::Rejected);
    const EmailSignInResult signedIn = co_await signIn.SignInWithEmailAsync(email, newPassword);
    co_await state.ClearAsync();
    if (!signedIn.isSuccess) {
        log.Warning("The new password was set, but signing in with it failed");
        co_return NewPasswordResult::Failure(NewPasswordError::Rejected);
    }
    co_return NewPasswordResult::Success();
}

Task<RegistrationStartResult> SignInFlow::StartRegistrationAsync(std::string name, std::string email,
                                                                 std::string password) {
    const AccountLookup lookup = co_await backend.AccountExistsAsync(email);
    if (lookup == AccountLookup::Exists)
        co_return RegistrationStartResult::Failure(RegistrationStartError::AccountExists);
    if (lookup == AccountLookup::Failed)
        co_return RegistrationStartResult::Failure(RegistrationStartError::CodeRequestFailed);
    if (!co_await codes.SendCodeAsync(email, SignInKind::Registration, std::move(name), std::move(password)))
        co_return RegistrationStartResult::Failure(RegistrationStartError::CodeRequestFailed);
    co_return RegistrationStartResult::Success();
}

Task<RegistrationConfirmResult> SignInFlow::ConfirmRegistrationAsync(std::string code) {
    const std::string name = state.PendingName();
    const std::string email = state.PendingEmail();
    const std::string password = state.PendingPassword();
    if (text::IsBlank(email) || text::IsBlank(password) || text::IsBlank(code))
        co_return RegistrationConfirmResult::Failure(RegistrationConfirmError::MissingData);
    if (!co_await backend.RegisterAccountAsync(
            {name, email, password, device.Id(), std::string(kAppVersion), std::move(code)}))
        co_return RegistrationConfirmResult::Failure(RegistrationConfirmError::Rejected);
    reporter.ReportAction("registration", "email");
    const bool signedIn = co_await backend.EmailSignInAsync(SignInRequest(email, password, device));
    co_await state.ClearAsync();
    if (!signedIn) {
        log.Warning("The account was made, but signing in to it failed");
        co_return RegistrationConfirmResult::Failure(RegistrationConfirmError::SignInFailed);
    }
    co_return RegistrationConfirmResult::Success();
}

} // namespace soma

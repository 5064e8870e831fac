// The account operations that the account screens start: sign-in by e-mail or through the browser, registration in
// two steps, a password reset in three, and the resending of an e-mailed code. They turn the backend client's answers
// into small results with a reason, which the screens put into words; they show nothing and catch nothing, so an
// exception reaches the screen. Main thread only; the container owns them.
#pragma once

#include "backend/backend_api.h"
#include "services/settings/user_settings.h"

namespace soma {

class Device;

// Which flow the pending account state belongs to. Stored by name, so the names stay as they are.
enum class SignInKind { Registration = 0, PasswordReset = 1, Other = 2 };

enum class EmailSignInError { None = 0, Failed = 1, Refused = 2 };
enum class RegistrationStartError { None = 0, AccountExists = 1, CodeRequestFailed = 2 };
enum class RegistrationConfirmError { None = 0, MissingData = 1, Rejected = 2, SignInFailed = 3 };
// LookupFailed: the backend could not say whether the account exists.
enum class ResetCodeRequestError { None = 0, AccountNotFound = 1, CodeRequestFailed = 2, LookupFailed = 3 };
enum class ResetCodeVerifyError { None = 0, Rejected = 1, MissingData = 2 };
enum class NewPasswordError { None = 0, MissingData = 1, AccountNotFound = 2, Rejected = 3 };

template <class Error>
struct AccountResult {
    bool isSuccess = false;
    Error error = Error::None;

    static AccountResult Success() { return {true, Error::None}; }
    static AccountResult Failure(Error error) { return {false, error}; }
};

using EmailSignInResult = AccountResult<EmailSignInError>;
using RegistrationStartResult = AccountResult<RegistrationStartError>;
using RegistrationConfirmResult = AccountResult<RegistrationConfirmError>;
using ResetCodeRequestResult = AccountResult<ResetCodeRequestError>;
using ResetCodeVerifyResult = AccountResult<ResetCodeVerifyError>;
using NewPasswordResult = AccountResult<NewPasswordError>;

// The flow in progress: its kind, e-mail, name and accepted code in the settings (encrypted), the password typed at
// registration in memory only.
class IAccountState {
public:
    virtual ~IAccountState() = default;

    virtual Task<> SetPendingRegistrationAsync(std::string name, std::string email, std::string password,
                                               std::string code) = 0;
    // Leaves the name and the password as they are.
    virtual Task<> SetPendingResetAsync(std::string email, std::string code) = 0;
    // PasswordReset when the stored kind names no member.
    virtual SignInKind PendingKind() const = 0;
    virtual std::string PendingCode() const = 0;
    virtual std::string PendingEmail() const = 0;
    virtual std::string PendingName() const = 0;
    virtual std::string PendingPassword() const = 0;
    // Case-sensitive.
    virtual bool IsPendingCode(std::string_view code) const = 0;
    // Ends the flow; the e-mail stays, to be offered again.
    virtual Task<> ClearAsync() = 0;
};

class IEmailSignInService {
public:
    virtual ~IEmailSignInService() = default;
    // The e-mail is trimmed, the password sent as typed.
    virtual Task<EmailSignInResult> SignInWithEmailAsync(std::string email, std::string password) = 0;
    // Through the system browser.
    virtual Task<EmailSignInResult> SignInWithFirstProviderAsync() = 0;
    // No such provider signs in here: always Failed.
    virtual Task<EmailSignInResult> SignInWithSecondProviderAsync() = 0;
};

// Remembers the flow and has the backend e-mail a code for it.
class IEmailCodeSender {
public:
    virtual ~IEmailCodeSender() = default;
    virtual Task<bool> SendCodeAsync(std::string email, SignInKind kind, std::string name, std::string password) = 0;
};

class IPasswordReset {
public:
    virtual ~IPasswordReset() = default;
    virtual Task<ResetCodeRequestResult> RequestResetCodeAsync(std::string email) = 0;
    virtual Task<ResetCodeVerifyResult> VerifyResetCodeAsync(std::string code) = 0;
    // Changes the password with the accepted code, then signs in with it.
    virtual Task<NewPasswordResult> SetNewPasswordAsync(std::string newPassword) = 0;
};

class ISignInFlow {
public:
    virtual ~ISignInFlow() = default;
    virtual Task<RegistrationStartResult> StartRegistrationAsync(std::string name, std::string email,
                                                                 std::string password) = 0;
    // Creates the account and signs it in.
    virtual Task<RegistrationConfirmResult> ConfirmRegistrationAsync(std::string code) = 0;
};

class AccountState final : public Object, public IAccountState {
public:
    explicit AccountState(IUserSettings& settings) : settings(settings) {}

    Task<> SetPendingRegistrationAsync(std::string name, std::string email, std::string password,
                                       std::string code) override;
    Task<> SetPendingResetAsync(std::string email, std::string code) override;
    SignInKind PendingKind() const override;
    std::string PendingCode() const override { return settings.Values().accountMatchText; }
    std::string PendingEmail() const override { return settings.Values().accountRetainedText; }
    std::string PendingName() const override { return settings.Values().accountPrimaryText; }
    std::string PendingPassword() const override { return password; }
    bool IsPendingCode(std::string_view code) const override { return code == settings.Values().accountMatchText; }
    Task<> ClearAsync() override;

private:
    IUserSettings& settings;
    std::string password;
};

class EmailSignInService final : public Object, public IEmailSignInService {
public:
    EmailSignInService(ILogService& log, IBackendApi& backend, IEventReporter& reporter, const Device& device)
        : log(log), backend(backend), reporter(reporter), device(device) {}

    Task<EmailSignInResult> SignInWithEmailAsync(std::string email, std::string password) override;
    Task<EmailSignInResult> SignInWithFirstProviderAsync() override;
    Task<EmailSignInResult> SignInWithSecondProviderAsync() override;

private:
    ILogService& log;
    IBackendApi& backend;
    IEventReporter& reporter;
    const Device& device;
};

class EmailCodeSender final : public Object, public IEmailCodeSender {
public:
    EmailCodeSender(ILogService& log, IAccountState& state, IBackendEndpoints& endpoints)
        : log(log), state(state), endpoints(endpoints) {}

    Task<bool> SendCodeAsync(std::string email, SignInKind kind, std::string name, std::string password) override;

private:
    ILogService& log;
    IAccountState& state;
    IBackendEndpoints& endpoints;
};

class PasswordReset final : public Object, public IPasswordReset {
public:
    PasswordReset(ILogService& log, IBackendApi& backend, IEmailSignInService& signIn, IEmailCodeSender& codes,
                  IAccountState& state)
        : log(log), backend(backend), signIn(signIn), codes(codes), state(state) {}

    Task<ResetCodeRequestResult> RequestResetCodeAsync(std::string email) override;
    Task<ResetCodeVerifyResult> VerifyResetCodeAsync(std::string code) override;
    Task<NewPasswordResult> SetNewPasswordAsync(std::string newPassword) override;

private:
    ILogService& log;
    IBackendApi& backend;
    IEmailSignInService& signIn;
    IEmailCodeSender& codes;
    IAccountState& state;
};

class SignInFlow final : public Object, public ISignInFlow {
public:
    SignInFlow(ILogService& log, IBackendApi& backend, IEmailCodeSender& codes, IAccountState& state,
               IEventReporter& reporter, const Device& device)
        : log(log), backend(backend), codes(codes), state(state), reporter(reporter), device(device) {}

    Task<RegistrationStartResult> StartRegistrationAsync(std::string name, std::string email,
                                                         std::string password) override;
    Task<RegistrationConfirmResult> ConfirmRegistrationAsync(std::string code) override;

private:
    ILogService& log;
    IBackendApi& backend;
    IEmailCodeSender& codes;
    IAccountState& state;
    IEventReporter& reporter;
    const Device& device;
};

} // namespace soma

// The e-mail sign-in screen's view: the address and the password, the sign-in through the browser, and the ways to a
// new password and a new account. It checks the address as the user goes, once it was checked on leaving the field or
// on submit, and enables the submit only for a form that may be sent. Main thread only.
#pragma once

#include "account/forms/account_form_view.h"

namespace soma {

class EmailSignInView final : public AccountFormView {
public:
    static constexpr std::string_view kMaskName = "sign-in-mask";
    static constexpr std::string_view kBrowserName = "sign-in-browser";
    static constexpr std::string_view kResetName = "sign-in-reset";
    static constexpr std::string_view kCreateName = "sign-in-create";
    static constexpr std::string_view kSupportName = "sign-in-support";
    static constexpr std::string_view kBrowserWaitName = "sign-in-browser-wait";
    static constexpr std::string_view kBrowserCancelName = "sign-in-browser-cancel";
    static constexpr std::string_view kFormName = "sign-in-form";

    explicit EmailSignInView(ViewContext context);

    // An empty form, masked, with the submit disabled.
    void ShowView();
    // While the browser has the sign-in, the form gives way to a note with a cancel button.
    void SetBrowserWaiting(bool waiting);

    // The trimmed e-mail and the password as typed.
    Signal<std::string, std::string> submitRequested;
    Signal<> browserRequested;
    Signal<> browserCancelRequested;
    Signal<> resetPasswordRequested;
    Signal<> createAccountRequested;
    Signal<> backRequested;
    Signal<> supportRequested;

private:
    void NormalizeEmail();
    bool ValidateEmail();
    void RefreshSubmitState();
    void Submit();

    bool liveValidation = false;
};

} // namespace soma

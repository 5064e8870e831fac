// The registration screen's view: a name, an address and a password, checked on every change, with the sign-in
// through the browser and the way to the e-mail sign-in beside them. Main thread only.
#pragma once

#include "account/forms/account_form_view.h"

namespace soma {

class RegistrationView final : public AccountFormView {
public:
    static constexpr std::string_view kMaskName = "registration-mask";
    static constexpr std::string_view kBrowserName = "registration-browser";
    static constexpr std::string_view kSignInName = "registration-sign-in";
    static constexpr std::string_view kSupportName = "registration-support";
    // Between the messages of several fields.
    static constexpr std::string_view kMessageSeparator = "\n";

    explicit RegistrationView(ViewContext context);

    // An empty form, masked, with the register button disabled.
    void ShowView();

    // Name, e-mail and password as typed.
    Signal<std::string, std::string, std::string> registerRequested;
    Signal<> browserRequested;
    Signal<> signInRequested;
    Signal<> backRequested;
    Signal<> supportRequested;

private:
    void RefreshSubmitState();
};

} // namespace soma

// The new-password screen's view: the password twice, each with its button to show it in clear; the password's own
// problem is told before a mismatch. Main thread only.
#pragma once

#include "account/forms/account_form_view.h"

namespace soma {

class NewPasswordView final : public AccountFormView {
public:
    static constexpr std::string_view kConfirmationName = "new-password-confirmation";
    static constexpr std::string_view kMaskName = "new-password-mask";
    static constexpr std::string_view kConfirmationMaskName = "new-password-confirmation-mask";

    explicit NewPasswordView(ViewContext context);

    // Empty fields, both masked, no message, the submit disabled.
    void ShowView();

    // The password as typed.
    Signal<std::string> submitRequested;
    Signal<> backRequested;

private:
    void RefreshSubmitState();
};

} // namespace soma

// The first step of a password reset: the address of the account, sent only while it looks like one. Main thread
// only.
#pragma once

#include "account/forms/account_form_view.h"

namespace soma {

class PasswordResetView final : public AccountFormView {
public:
    explicit PasswordResetView(ViewContext context);

    // An empty form with the submit disabled.
    void ShowView();

    // The trimmed address.
    Signal<std::string> submitRequested;
    Signal<> backRequested;
};

} // namespace soma

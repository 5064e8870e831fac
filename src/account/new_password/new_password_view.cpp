#include "account/new_password/new_password_view.h"

#include "account/forms/form_rules.h"

namespace soma {

NewPasswordView::NewPasswordView(ViewContext context) : AccountFormView(std::move(context)) {
    connections += BindClick(kSubmitName, [this] { submitRequested.Raise(FieldValue(kPasswordFieldName)); });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    BindMask(kMaskName, kPasswordFieldName);
    BindMask(kConfirmationMaskName, kConfirmationName);
    for (const std::string_view field : {kPasswordFieldName, kConfirmationName}) {
        OnFieldChanged(field, [this](const std::string&) { RefreshSubmitState(); });
        SubmitOnEnter(field, kSubmitName);
    }
}

void NewPasswordView::ShowView() {
    SetError("");
    ResetField(kPasswordFieldName);
    ResetField(kConfirmationName);
    MaskAll();
    SetControlEnabled(kSubmitName, false);
    Show();
}

void NewPasswordView::RefreshSubmitState() {
    const account_forms::NewPasswordCheck check =
        account_forms::CheckNewPassword(FieldValue(kPasswordFieldName), FieldValue(kConfirmationName));
    SetError(check.message ? Tr(Localization(), *check.message) : std::string());
    SetFieldInvalid(kPasswordFieldName, check.passwordInvalid);
    SetFieldInvalid(kConfirmationName, check.confirmationInvalid);
    SetControlEnabled(kSubmitName, check.submitEnabled);
}

} // namespace soma

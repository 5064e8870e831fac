#include "account/password_reset/password_reset_view.h"

#include "account/forms/form_rules.h"
#include "engine/text/text.h"

namespace soma {

PasswordResetView::PasswordResetView(ViewContext context) : AccountFormView(std::move(context)) {
    connections +=
        BindClick(kSubmitName, [this] { submitRequested.Raise(std::string(text::Trim(FieldValue(kEmailFieldName)))); });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    OnFieldChanged(kEmailFieldName, [this](const std::string& value) {
        SetError("");
        SetControlEnabled(kSubmitName, account_forms::IsEmail(text::Trim(value)));
    });
    SubmitOnEnter(kEmailFieldName, kSubmitName);
}

void PasswordResetView::ShowView() {
    SetError("");
    ResetField(kEmailFieldName);
    SetControlEnabled(kSubmitName, false);
    Show();
}

} // namespace soma

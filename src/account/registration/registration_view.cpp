#include "account/registration/registration_view.h"

#include "account/forms/form_rules.h"
#include "engine/text/text.h"

namespace soma {

RegistrationView::RegistrationView(ViewContext context) : AccountFormView(std::move(context)) {
    connections += BindClick(kSubmitName, [this] {
        registerRequested.Raise(FieldValue(kNameFieldName), FieldValue(kEmailFieldName),
                                FieldValue(kPasswordFieldName));
    });
    connections += BindClick(kBrowserName, [this] { browserRequested.Raise(); });
    connections += BindClick(kSignInName, [this] { signInRequested.Raise(); });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    connections += BindClick(kSupportName, [this] { supportRequested.Raise(); });
    BindMask(kMaskName, kPasswordFieldName);
    for (const std::string_view field : {kNameFieldName, kEmailFieldName, kPasswordFieldName}) {
        OnFieldChanged(field, [this](const std::string&) { RefreshSubmitState(); });
        SubmitOnEnter(field, kSubmitName);
    }
}

void RegistrationView::ShowView() {
    SetError("");
    for (const std::string_view field : {kNameFieldName, kEmailFieldName, kPasswordFieldName})
        ResetField(field);
    MaskAll();
    SetControlEnabled(kSubmitName, false);
    Show();
}

void RegistrationView::RefreshSubmitState() {
    const account_forms::RegistrationCheck check = account_forms::CheckRegistration(
        FieldValue(kNameFieldName), FieldValue(kEmailFieldName), FieldValue(kPasswordFieldName));
    SetFieldInvalid(kNameFieldName, check.nameInvalid);
    SetFieldInvalid(kEmailFieldName, check.emailInvalid);
    SetFieldInvalid(kPasswordFieldName, check.passwordInvalid);
    std::vector<std::string> messages;
    for (const TextKey key : check.messages)
        messages.push_back(Tr(Localization(), key));
    SetError(text::Join(messages, kMessageSeparator));
    SetControlEnabled(kSubmitName, check.submitEnabled);
}

} // namespace soma

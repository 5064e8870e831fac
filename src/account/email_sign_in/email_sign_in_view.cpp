#include "account/email_sign_in/email_sign_in_view.h"

#include "account/forms/form_rules.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"

namespace soma {

EmailSignInView::EmailSignInView(ViewContext context) : AccountFormView(std::move(context)) {
    connections += BindClick(kSubmitName, [this] { Submit(); });
    connections += BindClick(kBrowserName, [this] { browserRequested.Raise(); });
    connections += BindClick(kBrowserCancelName, [this] { browserCancelRequested.Raise(); });
    connections += BindClick(kResetName, [this] { resetPasswordRequested.Raise(); });
    connections += BindClick(kCreateName, [this] { createAccountRequested.Raise(); });
    connections += BindClick(kSupportName, [this] { supportRequested.Raise(); });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    BindMask(kMaskName, kPasswordFieldName);
    OnFieldChanged(kEmailFieldName, [this](const std::string& value) {
        if (text::IsBlank(value)) {
            liveValidation = false;
            SetError("");
        } else if (liveValidation) {
            ValidateEmail();
        } else {
            SetError("");
        }
        RefreshSubmitState();
    });
    OnFieldChanged(kPasswordFieldName, [this](const std::string&) { RefreshSubmitState(); });
    if (ui::TextField* email = Field(kEmailFieldName)) {
        connections += email->On<ui::FocusEvent>([this] {
            liveValidation = false;
            SetError("");
        });
        connections += email->On<ui::BlurEvent>([this] {
            NormalizeEmail();
            liveValidation = !text::IsBlank(FieldValue(kEmailFieldName));
            if (liveValidation)
                ValidateEmail();
            else
                SetError("");
        });
    }
    SubmitOnEnter(kEmailFieldName, kSubmitName);
    SubmitOnEnter(kPasswordFieldName, kSubmitName);
}

void EmailSignInView::ShowView() {
    SetError("");
    liveValidation = false;
    ResetField(kEmailFieldName);
    ResetField(kPasswordFieldName);
    MaskAll();
    SetBrowserWaiting(false);
    SetControlEnabled(kSubmitName, false);
    Show();
}

void EmailSignInView::SetBrowserWaiting(bool waiting) {
    SetControlDisplayed(kBrowserWaitName, waiting);
    SetControlDisplayed(kFormName, !waiting);
}

void EmailSignInView::NormalizeEmail() {
    if (ui::TextField* field = Field(kEmailFieldName)) {
        const std::string trimmed(text::Trim(field->Value()));
        if (trimmed != field->Value())
            field->SetValueWithoutNotify(trimmed);
    }
    RefreshSubmitState();
}

bool EmailSignInView::ValidateEmail() {
    // Held, so that the trimmed view does not outlive the text it looks at.
    const std::string value = FieldValue(kEmailFieldName);
    const std::string_view email = text::Trim(value);
    const bool valid = email.empty() || account_forms::IsEmail(email);
    SetError(valid ? "" : Tr(Localization(), "account.email.invalid"_text));
    return valid;
}

void EmailSignInView::RefreshSubmitState() {
    SetControlEnabled(kSubmitName,
                      account_forms::CanSignIn(FieldValue(kEmailFieldName), FieldValue(kPasswordFieldName)));
}

void EmailSignInView::Submit() {
    NormalizeEmail();
    liveValidation = true;
    if (!ValidateEmail())
        return;
    submitRequested.Raise(std::string(text::Trim(FieldValue(kEmailFieldName))), FieldValue(kPasswordFieldName));
}

} // namespace soma

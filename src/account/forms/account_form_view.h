// What the account forms' views share: the error line, fields that are emptied and masked on every show, the buttons
// that show a password in clear, and the invalid mark of a field. Element names that every form uses are here, so that
// the documents share one vocabulary. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "ui/screen_view.h"

namespace soma {

namespace ui {
class TextField;
}

class AccountFormView : public ScreenView {
public:
    static constexpr std::string_view kBackName = "account-back";
    static constexpr std::string_view kTitleName = "account-title";
    static constexpr std::string_view kErrorName = "account-error";
    static constexpr std::string_view kNameFieldName = "account-name";
    static constexpr std::string_view kEmailFieldName = "account-email";
    static constexpr std::string_view kPasswordFieldName = "account-password";
    static constexpr std::string_view kSubmitName = "account-submit";
    static constexpr std::string_view kInvalidClass = "invalid";

    explicit AccountFormView(ViewContext context);
    ~AccountFormView() override;
    void Destroy() override;

    // Displayed only while it holds text.
    void SetError(std::string text);
    std::string ErrorText() const;
    void HideView() { Hide(); }

    std::string FieldValue(std::string_view fieldName) const;

protected:
    ui::TextField* Field(std::string_view fieldName) const;
    // Empties the field, quietly, and masks it if it is a password.
    void ResetField(std::string_view fieldName);
    void SetFieldInvalid(std::string_view fieldName, bool invalid);
    void SetControlEnabled(std::string_view elementName, bool enabled);
    void SetControlDisplayed(std::string_view elementName, bool displayed);
    void OnFieldChanged(std::string_view fieldName, std::function<void(const std::string&)> handler);
    // Enter in the field presses the button, when the button may be pressed.
    void SubmitOnEnter(std::string_view fieldName, std::string_view buttonName);
    // The button shows the field's password in clear and masks it again; each show starts masked.
    void BindMask(std::string_view buttonName, std::string_view fieldName);
    void MaskAll();

    Connections connections;

private:
    void ShowMask(std::string_view buttonName, bool shown);

    std::vector<std::pair<std::string, std::string>> masks;
};

} // namespace soma

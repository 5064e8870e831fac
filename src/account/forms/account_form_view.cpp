#include "account/forms/account_form_view.h"

#include "engine/ui/label.h"
#include "engine/ui/text_field.h"

namespace soma {
namespace {

constexpr std::string_view kShownGlyph = "\xee\xa3\xb5";  // visibility_off
constexpr std::string_view kMaskedGlyph = "\xee\xa3\xb4"; // visibility

} // namespace

AccountFormView::AccountFormView(ViewContext context) : ScreenView(std::move(context)) {}

AccountFormView::~AccountFormView() {
    AccountFormView::Destroy();
}

void AccountFormView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void AccountFormView::SetError(std::string text) {
    if (auto* label = FindElement<ui::Label>(kErrorName)) {
        label->SetDisplayed(!text.empty());
        label->SetText(std::move(text));
    }
}

std::string AccountFormView::ErrorText() const {
    const auto* label = FindElement<ui::Label>(kErrorName);
    return label && label->IsDisplayed() ? label->Text() : std::string();
}

std::string AccountFormView::FieldValue(std::string_view fieldName) const {
    const ui::TextField* field = Field(fieldName);
    return field ? field->Value() : std::string();
}

ui::TextField* AccountFormView::Field(std::string_view fieldName) const {
    return FindElement<ui::TextField>(fieldName);
}

void AccountFormView::ResetField(std::string_view fieldName) {
    if (ui::TextField* field = Field(fieldName)) {
        field->SetValueWithoutNotify("");
        field->SetClass(kInvalidClass, false);
    }
}

void AccountFormView::SetFieldInvalid(std::string_view fieldName, bool invalid) {
    if (ui::TextField* field = Field(fieldName))
        field->SetClass(kInvalidClass, invalid);
}

void AccountFormView::SetControlEnabled(std::string_view elementName, bool enabled) {
    if (ui::Element* element = FindElement(elementName))
        element->SetEnabled(enabled);
}

void AccountFormView::SetControlDisplayed(std::string_view elementName, bool displayed) {
    if (ui::Element* element = FindElement(elementName))
        element->SetDisplayed(displayed);
}

void AccountFormView::OnFieldChanged(std::string_view fieldName, std::function<void(const std::string&)> handler) {
    if (ui::TextField* field = Field(fieldName))
        connections += field->On<ui::ChangeEvent<std::string>>(
            [handler = std::move(handler)](ui::ChangeEvent<std::string>& event) { handler(event.newValue); });
}

void AccountFormView::SubmitOnEnter(std::string_view fieldName, std::string_view buttonName) {
    if (ui::TextField* field = Field(fieldName))
        connections += field->On<ui::SubmitEvent>([this, button = std::string(buttonName)] {
            if (ui::Element* element = FindElement(button); element && element->IsEnabled()) {
                ui::ClickEvent click;
                element->Send(click);
            }
        });
}

void AccountFormView::BindMask(std::string_view buttonName, std::string_view fieldName) {
    masks.emplace_back(buttonName, fieldName);
    connections += BindClick(buttonName, [this, button = std::string(buttonName), name = std::string(fieldName)] {
        if (ui::TextField* field = Field(name)) {
            field->SetPassword(!field->IsPassword());
            ShowMask(button, !field->IsPassword());
        }
    });
}

void AccountFormView::MaskAll() {
    for (const auto& [button, field] : masks) {
        if (ui::TextField* text = Field(field))
            text->SetPassword(true);
        ShowMask(button, false);
    }
}

void AccountFormView::ShowMask(std::string_view buttonName, bool shown) {
    if (auto* button = FindElement<ui::Label>(buttonName)) {
        button->SetText(std::string(shown ? kShownGlyph : kMaskedGlyph));
        button->SetTooltip(Tr(Localization(), shown ? "account.password.hide"_text : "account.password.show"_text));
    }
}

} // namespace soma

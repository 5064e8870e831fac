#include "account/code_entry/code_entry_view.h"

#include "engine/ui/label.h"
#include "engine/ui/text_field.h"

namespace soma {

CodeEntryView::CodeEntryView(ViewContext context) : AccountFormView(std::move(context)) {
    connections += BindClick(kSubmitName, [this] { codeEntered.Raise(Code()); });
    connections += BindClick(kResendName, [this] { resendRequested.Raise(); });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    // A click on the boxes types into the field beneath them.
    if (ui::Element* boxes = FindElement(kBoxesName))
        connections += boxes->On<ui::PointerDownEvent>([this] {
            if (ui::TextField* field = Field(kCodeFieldName))
                field->Focus();
        });
    OnFieldChanged(kCodeFieldName, [this](const std::string& value) { OnCodeChanged(value); });
    if (ui::TextField* field = Field(kCodeFieldName)) {
        connections += field->On<ui::FocusEvent>([this] {
            focused = true;
            if (!blink.IsActive())
                StartBlink();
            RefreshCaret();
        });
        connections += field->On<ui::BlurEvent>([this] {
            focused = false;
            StopBlink();
            RefreshCaret();
        });
    }
    SubmitOnEnter(kCodeFieldName, kSubmitName);
}

CodeEntryView::~CodeEntryView() {
    CodeEntryView::Destroy();
}

void CodeEntryView::Destroy() {
    blink.Cancel();
    countdown.Cancel();
    AccountFormView::Destroy();
}

std::string CodeEntryView::DigitsOnly(std::string_view text) {
    std::string digits;
    for (const char character : text)
        if (character >= '0' && character <= '9' && digits.size() < kCodeLength)
            digits += character;
    return digits;
}

void CodeEntryView::ShowView() {
    SetError("");
    ResetField(kCodeFieldName);
    SetControlEnabled(kSubmitName, false);
    codeSent = false;
    SetDigits("");
    Show();
    // The field has the focus from the start, so that the code can be typed at once.
    if (ui::TextField* field = Field(kCodeFieldName))
        field->Focus();
    RefreshCaret();
}

void CodeEntryView::HideView() {
    StopResendCountdown();
    StopBlink();
    Hide();
}

void CodeEntryView::OnCodeChanged(const std::string& value) {
    const std::string digits = DigitsOnly(value);
    if (digits != value)
        if (ui::TextField* field = Field(kCodeFieldName))
            field->SetValueWithoutNotify(digits);
    SetDigits(digits);
    RefreshCaret();
    SetControlEnabled(kSubmitName, digits.size() == kCodeLength);
    if (digits.size() == kCodeLength && !codeSent) {
        codeSent = true;
        codeEntered.Raise(digits);
    } else if (digits.size() < kCodeLength) {
        codeSent = false;
    }
}

void CodeEntryView::SetDigits(std::string_view digits) {
    for (std::size_t index = 0; index < kCodeLength; ++index)
        if (auto* label = FindElement<ui::Label>(fmt::format("{}{}", kDigitPrefix, index))) {
            label->SetText(index < digits.size() ? std::string(1, digits[index]) : std::string());
            label->SetClass("filled", index < digits.size());
        }
}

bool CodeEntryView::IsCaretShown(std::size_t index) const {
    const ui::Element* caret = FindElement(fmt::format("{}{}", kCaretPrefix, index));
    return caret && caret->IsDisplayed();
}

void CodeEntryView::RefreshCaret() {
    const std::size_t length = Code().size();
    const bool shown = focused && caretOn && length < kCodeLength;
    for (std::size_t index = 0; index < kCodeLength; ++index) {
        if (ui::Element* caret = FindElement(fmt::format("{}{}", kCaretPrefix, index)))
            caret->SetDisplayed(shown && index == length);
        // The box that the next digit goes to stands out while the field has the focus.
        if (ui::Element* box = FindElement(fmt::format("code-box-{}", index)))
            box->SetClass("current", focused && index == std::min(length, kCodeLength - 1));
    }
}

void CodeEntryView::StartBlink() {
    caretOn = true;
    if (ui::Element* boxes = FindElement(kBoxesName))
        blink = boxes->Schedule(
            [this] {
                caretOn = !caretOn;
                RefreshCaret();
            },
            kCaretBlink, kCaretBlink);
}

void CodeEntryView::StopBlink() {
    blink.Cancel();
    caretOn = false;
}

void CodeEntryView::StartResendCountdown(std::string format, std::string finalText) {
    StopResendCountdown();
    countdownFormat = std::move(format);
    countdownFinal = std::move(finalText);
    secondsLeft = kResendCooldownSeconds;
    SetControlEnabled(kResendName, false);
    ShowCountdown();
    if (ui::Element* button = FindElement(kResendName))
        countdown = button->Schedule(
            [this] {
                --secondsLeft;
                ShowCountdown();
            },
            Seconds(1), Seconds(1));
}

void CodeEntryView::StopResendCountdown() {
    countdown.Cancel();
}

void CodeEntryView::ShowCountdown() {
    auto* button = FindElement<ui::Label>(kResendName);
    if (secondsLeft >= 1) {
        if (button) {
            std::string label = countdownFormat;
            if (const std::size_t at = label.find(kTimePlace); at != std::string::npos)
                label.replace(at, kTimePlace.size(), fmt::format("{}:{:02}", secondsLeft / 60, secondsLeft % 60));
            button->SetText(std::move(label));
        }
        return;
    }
    countdown.Cancel();
    if (button) {
        button->SetText(countdownFinal);
        button->SetEnabled(true);
    }
}

} // namespace soma

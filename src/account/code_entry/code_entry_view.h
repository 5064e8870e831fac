// The code-entry screen's view: four digit boxes over one field that takes what is typed or pasted and keeps its first
// four digits, a blinking caret at the next free box, and a resend button that counts down. The fourth digit sends the
// code, once; deleting a digit and typing it again sends it again. Main thread only.
#pragma once

#include "account/forms/account_form_view.h"

namespace soma {

class CodeEntryView final : public AccountFormView {
public:
    static constexpr std::size_t kCodeLength = 4;
    static constexpr int kResendCooldownSeconds = 60;
    static constexpr Seconds kCaretBlink{0.5};
    static constexpr std::string_view kCodeFieldName = "code-field";
    static constexpr std::string_view kResendName = "code-resend";
    static constexpr std::string_view kDigitPrefix = "code-digit-";
    static constexpr std::string_view kCaretPrefix = "code-caret-";
    static constexpr std::string_view kBoxesName = "code-boxes";
    // Where the countdown's format puts the time left, as 0:59.
    static constexpr std::string_view kTimePlace = "{time}";

    explicit CodeEntryView(ViewContext context);
    ~CodeEntryView() override;
    void Destroy() override;

    // Empty boxes, no message; the countdown is the presenter's to start.
    void ShowView();
    void HideView();
    // Locks the resend button for kResendCooldownSeconds, showing the time left in the format.
    void StartResendCountdown(std::string format, std::string finalText);
    void StopResendCountdown();

    std::string Code() const { return FieldValue(kCodeFieldName); }
    bool IsCaretShown(std::size_t index) const;

    Signal<std::string> codeEntered;
    Signal<> backRequested;
    Signal<> resendRequested;

    // The ASCII digits of the text, at most four.
    static std::string DigitsOnly(std::string_view text);

private:
    void OnCodeChanged(const std::string& value);
    void SetDigits(std::string_view digits);
    void RefreshCaret();
    void StartBlink();
    void StopBlink();
    void ShowCountdown();

    ui::ScheduledItem blink;
    ui::ScheduledItem countdown;
    std::string countdownFormat;
    std::string countdownFinal;
    int secondsLeft = 0;
    bool codeSent = false;
    bool focused = false;
    bool caretOn = false;
};

} // namespace soma

#include "profile/support/support_report_view.h"

#include "engine/ui/label.h"

namespace soma {
namespace {

struct StatusLine {
    SupportReportView::Status status;
    std::string_view className;
    std::string_view key;
    std::string_view fallback;
};

constexpr std::array<StatusLine, 4> kStatusLines{{
    {SupportReportView::Status::Sending, "sending", "support.status.sending", "Sending the report…"},
    {SupportReportView::Status::Sent, "sent", "support.status.sent", "The report was sent. Thank you!"},
    {SupportReportView::Status::TooSoon, "too-soon", "support.status.tooSoon",
     "A report was sent less than a minute ago. Please wait a moment before sending another."},
    {SupportReportView::Status::Failed, "failed", "support.status.failed",
     "The report could not be sent. Check the connection and try again in a minute."},
}};

} // namespace

SupportReportView::SupportReportView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    connections += BindClick(kSendName, [this] { sendRequested.Raise(); });
    connections += BindClick(kPageName, [this] { supportPageRequested.Raise(); });
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] { ShowStatus(); });
    ShowStatus();
}

SupportReportView::~SupportReportView() {
    SupportReportView::Destroy();
}

void SupportReportView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void SupportReportView::ShowView() {
    status = Status::None;
    Show();
    ShowStatus();
}

void SupportReportView::SetStatus(Status value) {
    status = value;
    ShowStatus();
}

void SupportReportView::SetDeviceText(std::string text) {
    if (auto* label = FindElement<ui::Label>(kDeviceName))
        label->SetText(std::move(text));
}

void SupportReportView::ShowStatus() {
    auto* label = FindElement<ui::Label>(kStatusName);
    if (!label)
        return;
    const StatusLine* line = nullptr;
    for (const StatusLine& each : kStatusLines) {
        label->SetClass(each.className, each.status == status);
        if (each.status == status)
            line = &each;
    }
    label->SetDisplayed(line != nullptr);
    if (line)
        label->SetText(UiTextLocalizer::GetLocalizedText(Localization(), line->key, line->fallback));
    // One report at a time.
    if (ui::Element* send = FindElement(kSendName))
        send->SetEnabled(status != Status::Sending);
}

} // namespace soma

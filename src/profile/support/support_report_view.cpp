/*
 * Raises the report screen's three clicks as signals and draws the outcome of a send. All drawing
 * of the status goes through ShowStatus, which derives the line's text, its class and the send
 * button's state from one field, and which runs again when the language changes.
 */
#include "profile/support/support_report_view.h"

#include "engine/ui/label.h"

namespace soma {
namespace {

struct StatusLine {
    SupportReportView::Status status;
    std::string_view className;
    TextKey key;
};

// None has no entry, and that absence is what hides the line in ShowStatus.
constexpr std::array<StatusLine, 4> kStatusLines{{
    {SupportReportView::Status::Sending, "sending", "support.status.sending"_text},
    {SupportReportView::Status::Sent, "sent", "support.status.sent"_text},
    {SupportReportView::Status::TooSoon, "too-soon", "support.status.tooSoon"_text},
    {SupportReportView::Status::Failed, "failed", "support.status.failed"_text},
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

// The qualified name spells out that this class's Destroy runs, as virtual calls in a destructor
// go no further down.
SupportReportView::~SupportReportView() {
    SupportReportView::Destroy();
}

void SupportReportView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void SupportReportView::ShowView() {
    // Reset before showing, so the outcome of an earlier visit does not reappear.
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
    // Visits every entry instead of stopping at the match, because the classes of the other
    // statuses must be removed: going from Sending to Sent clears "sending" and sets "sent".
    for (const StatusLine& each : kStatusLines) {
        label->SetClass(each.className, each.status == status);
        if (each.status == status)
            line = &each;
    }
    label->SetDisplayed(line != nullptr);
    if (line)
        label->SetText(Tr(Localization(), line->key));
    // One report at a time.
    if (ui::Element* send = FindElement(kSendName))
        send->SetEnabled(status != Status::Sending);
}

} // namespace soma

// The problem report screen's view: what a report holds, the button that sends it, and a line on how the last send
// went. It raises what the user does; its presenter sends. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "ui/screen_view.h"

namespace soma {

class SupportReportView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "support-back";
    static constexpr std::string_view kSendName = "support-send";
    static constexpr std::string_view kPageName = "support-page";
    static constexpr std::string_view kStatusName = "support-status";
    static constexpr std::string_view kDeviceName = "support-device";

    // The line under the button, with the class it gives the status element.
    enum class Status { None, Sending, Sent, TooSoon, Failed };

    explicit SupportReportView(ViewContext context);
    ~SupportReportView() override;
    void Destroy() override;

    // Shown with no status line.
    void ShowView();
    void HideView() { Hide(); }
    void SetStatus(Status status);
    void SetDeviceText(std::string text);

    Status CurrentStatus() const { return status; }

    Signal<> backRequested;
    Signal<> sendRequested;
    Signal<> supportPageRequested;

private:
    void ShowStatus();

    Status status = Status::None;
    Connections connections;
};

} // namespace soma

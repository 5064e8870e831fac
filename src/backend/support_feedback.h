#pragma once

#include "backend/backend_address.h"
#include "engine/io/device.h"
#include "services/app_config.h"
#include "services/url_opener.h"

namespace soma {

class ISupportFeedback {
public:
    virtual ~ISupportFeedback() = default;

    // Opens the support page in the user's browser.
    virtual void ShowFeedbackForm() = 0;
};

enum class SupportReportOutcome { Sent, TooSoon, Failed };

// Problem reports: a line about the device and, attached, the error lines of the log file's last 512 KiB. At most one
// a minute is sent.
class SupportFeedback final : public Object, public ISupportFeedback {
public:
    static constexpr Seconds kSendInterval{60};
    static constexpr std::size_t kLogExtractBytes = 512 * 1024;

    SupportFeedback(IUrlOpener& opener, Network& network, const BackendAddress& address, const AppConfig& config,
                    const Device& device, const DataFolder& data, const MainLoop& loop, ILogService& log)
        : opener(opener),
          network(network),
          address(address),
          config(config),
          device(device),
          data(data),
          loop(loop),
          log(log) {}

    void ShowFeedbackForm() override;

    // False, and nothing sent, within a minute of the latest report.
    bool SendReport();
    // Sends as SendReport does, and says how it went.
    Task<SupportReportOutcome> SendReportAsync();

    // The error lines of the log, with a first line that says when it was cut; nothing when there are none.
    std::optional<std::string> ReadLogExtract() const;
    // The lines that hold an error or a critical failure, each ending in a line break; nothing when none does.
    static std::optional<std::string> FilterLogLines(std::string_view text);
    std::string BuildReportText(UtcTime time) const;

private:
    // True when the backend took it.
    Task<bool> PostReportAsync(std::string text, std::optional<std::string> extract);

    IUrlOpener& opener;
    Network& network;
    const BackendAddress& address;
    const AppConfig& config;
    const Device& device;
    const DataFolder& data;
    const MainLoop& loop;
    ILogService& log;
    std::optional<Seconds> lastSend;
    Task<bool> sending;
};

} // namespace soma

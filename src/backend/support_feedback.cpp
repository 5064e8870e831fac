/*
 * Opens the support page and sends problem reports. A report passes the interval check, then its
 * text and the filtered end of the log are gathered and posted as a form; lastSend and sending
 * hold its time and its task. An exception while reading the log costs only the attachment.
 */
#include "backend/support_feedback.h"

#include "backend/api_paths.h"
#include "engine/io/files.h"
#include "engine/text/dates.h"
#include "services/app_constants.h"
#include "services/log/file_logger.h"

namespace soma {
namespace {

constexpr std::string_view kHeader = "Problem report";
constexpr std::array<std::string_view, 2> kMarkers{"[ERROR]", "[CRITICAL]"};

} // namespace

void SupportFeedback::ShowFeedbackForm() {
    opener.OpenUrl(text::TrimOr(config.supportPageUrl, address.BuildUrl(api::kSupportPage)));
}

bool SupportFeedback::SendReport() {
    const Seconds now{loop.Time().time};
    if (lastSend && now - *lastSend < kSendInterval) {
        log.Info("A report was sent less than a minute ago");
        return false;
    }
    // The time is kept before the outcome is known, so a failed report also starts the interval:
    // after one at 10 s, the next is refused at 69 s and goes out at 70 s.
    lastSend = now;
    sending = PostReportAsync(BuildReportText(loop.GetClock().UtcNow()), ReadLogExtract());
    return true;
}

Task<SupportReportOutcome> SupportFeedback::SendReportAsync() {
    if (!SendReport())
        co_return SupportReportOutcome::TooSoon;
    // SendReport has just stored the new task in sending, so this waits for this report's own
    // outcome.
    co_return co_await sending ? SupportReportOutcome::Sent : SupportReportOutcome::Failed;
}

std::string SupportFeedback::BuildReportText(UtcTime time) const {
    return fmt::format("{}: device {}, {} UTC, {}", kHeader, device.Id(), FormatUtc(time, "%Y-%m-%d %H:%M:%S"),
                       kPlatformName);
}

std::optional<std::string> SupportFeedback::FilterLogLines(std::string_view text) {
    if (text::IsBlank(text))
        return std::nullopt;
    std::string kept;
    // Windows line breaks are unified first, so that no carriage return stays at a line's end:
    // "a\r\n[ERROR] b\r\n" gives "[ERROR] b\n".
    for (const std::string& line : text::Split(text::Replace(text, "\r\n", "\n"), '\n'))
        if (std::ranges::any_of(kMarkers, [&](std::string_view marker) { return text::Contains(line, marker); }))
            kept += line + "\n";
    return kept.empty() ? std::nullopt : std::optional(std::move(kept));
}

std::optional<std::string> SupportFeedback::ReadLogExtract() const {
    try {
        const std::filesystem::path file = data.path / kLogFileName;
        const std::optional<std::string> tail = files::ReadTail(file, kLogExtractBytes);
        if (!tail)
            return std::nullopt;
        // The size is compared in bytes: a log of exactly 524288 fits whole and gets no note, one
        // byte more gets it.
        const bool truncated = std::filesystem::file_size(file) > kLogExtractBytes;
        std::optional<std::string> lines = FilterLogLines(*tail);
        if (!lines || text::IsBlank(*lines))
            return std::nullopt;
        if (truncated)
            lines->insert(0, fmt::format("(the last {} KiB of the log)\n", kLogExtractBytes / 1024));
        return lines;
    } catch (const std::exception& error) {
        log.Warning("The log could not be attached: {}", error.what());
        return std::nullopt;
    }
}

Task<bool> SupportFeedback::PostReportAsync(std::string text, std::optional<std::string> extract) {
    // Reports go to the default address, whichever one the launch chose.
    WebRequest request{
        .method = "POST", .url = config.backendUrl + std::string(api::kSupportReport), .timeout = Seconds(30)};
    request.form.push_back({.name = "report", .content = std::move(text)});
    // Without an extract the form holds the report's text alone.
    if (extract && !extract->empty())
        request.form.push_back({.name = "log",
                                .content = std::move(*extract),
                                .fileName = std::string(kLogFileName),
                                .contentType = "text/plain; charset=utf-8"});
    const WebResponse response = co_await network.Send(std::move(request));
    if (!response.Succeeded())
        log.Warning("The report was not sent: {}", response.error);
    co_return response.Succeeded();
}

} // namespace soma

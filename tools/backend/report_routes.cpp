// What the program reports: usage of announcement cards, story events and support reports.
#include "engine/text/text.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace soma::backend {

namespace {

constexpr std::size_t kMaxReportBytes = 16 * 1024;
constexpr std::size_t kMaxLogBytes = 512 * 1024 + 256;

// What the program counts in 32 bits.
std::int64_t RequiredInt32(const Json& body, std::string_view name) {
    return RequiredInteger(body, name, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max());
}

void RecordUsage(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    const Json body = ReadJsonObject(request);
    context.reports.AddUsage({.accountId = account.id,
                              .card = RequiredInt32(body, "id"),
                              .eventName = RequiredText(body, "eventName", 64),
                              .platform = OptionalText(body, "platform", 32)});
    ReplyNoContent(response);
}

void RecordStoryEvent(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const std::optional<Account> account = OptionalAccount(context, request);
    const Json body = ReadJsonObject(request);
    const std::int64_t version = body.contains("version") ? RequiredInt32(body, "version") : 1;
    context.reports.AddStoryEvent({.accountId = account ? std::optional(account->id) : std::nullopt,
                                   .storyId = RequiredText(body, "storyId"),
                                   .version = std::max<std::int64_t>(version, 1),
                                   .deviceId = OptionalText(body, "deviceId"),
                                   .platform = OptionalText(body, "platform", 32),
                                   .appVersion = OptionalText(body, "appVersion", 32),
                                   .eventKind = OptionalText(body, "eventKind", 64)});
    ReplyJson(response, {{"ok", true}, {"message", "The event is recorded"}});
}

void RecordSupportReport(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!request.is_multipart_form_data() || !request.has_file("report"))
        throw RequestError(400, "A support report is a form with a report field");
    const std::string& report = request.get_file_value("report").content;
    const std::string log = request.has_file("log") ? request.get_file_value("log").content : std::string();
    if (text::IsBlank(report) || report.size() > kMaxReportBytes || log.size() > kMaxLogBytes)
        throw RequestError(400, "The report is empty or too long");
    const std::int64_t id = context.reports.AddSupportReport(report, log);
    context.print(fmt::format("Support report {} received ({} bytes of log):\n{}", id, log.size(), report));
    ReplyJson(response, {{"ok", true}, {"id", id}}, 201);
}

} // namespace

void AddReportRoutes(httplib::Server& server, ServerContext& context) {
    const auto bind = [&context](Route route) { return Bound(context, route); };
    server.Post("/usage/reports", bind(RecordUsage))
        .Post("/stories/events", bind(RecordStoryEvent))
        .Post("/support/reports", bind(RecordSupportReport));
}

} // namespace soma::backend

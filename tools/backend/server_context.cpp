#include "tools/backend/server_context.h"

#include "engine/text/text.h"

#include <nlohmann/json.hpp>

namespace soma::backend {

namespace {

constexpr std::string_view kJsonType = "application/json; charset=utf-8";

const Json& Member(const Json& body, std::string_view name) {
    static const Json kNull;
    const auto found = body.find(name);
    return found == body.end() ? kNull : *found;
}

} // namespace

Handler Guarded(ServerContext& context, Handler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        try {
            const std::scoped_lock lock(context.mutex);
            handler(request, response);
        } catch (const RequestError& error) {
            ReplyError(response, error.status, error.what());
        } catch (const std::exception& error) {
            // The reason may name a file or a table: it stays on the backend's side.
            context.print(fmt::format("{} {} failed: {}", request.method, request.path, error.what()));
            ReplyError(response, 500, "The backend failed");
        }
    };
}

Handler Bound(ServerContext& context, Route route) {
    return Guarded(context, [&context, route](const httplib::Request& request, httplib::Response& response) {
        route(context, request, response);
    });
}

Json ReadJsonObject(const httplib::Request& request) {
    Json body;
    try {
        body = ParseJsonTree(request.body);
    } catch (const JsonError& error) {
        throw RequestError(400, fmt::format("The body is not JSON: {}", error.what()));
    }
    if (!body.is_object())
        throw RequestError(400, "The body must be a JSON object");
    return body;
}

std::string OptionalText(const Json& body, std::string_view name, std::size_t limit) {
    const Json& value = Member(body, name);
    if (value.is_null())
        return {};
    if (!value.is_string())
        throw RequestError(400, fmt::format("The member {} must be a text", name));
    const std::string_view text = text::Trim(value.get_ref<const std::string&>());
    if (text.size() > limit)
        throw RequestError(400, fmt::format("The member {} is longer than {} bytes", name, limit));
    return std::string(text);
}

std::string RequiredText(const Json& body, std::string_view name, std::size_t limit) {
    std::string text = OptionalText(body, name, limit);
    if (text.empty())
        throw RequestError(400, fmt::format("The member {} is missing", name));
    return text;
}

double RequiredNumber(const Json& body, std::string_view name) {
    const Json& value = Member(body, name);
    if (!value.is_number())
        throw RequestError(400, fmt::format("The member {} must be a number", name));
    return value.get<double>();
}

std::string QueryText(const httplib::Request& request, std::string_view name, std::size_t limit) {
    const std::string key(name);
    if (!request.has_param(key))
        return {};
    std::string value(text::Trim(request.get_param_value(key)));
    if (value.size() > limit)
        throw RequestError(400, fmt::format("The query value {} is longer than {} bytes", name, limit));
    return value;
}

std::optional<Account> OptionalAccount(ServerContext& context, const httplib::Request& request) {
    if (!request.has_header("Authorization"))
        return std::nullopt;
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (!text::StartsWithIgnoreCase(header, kScheme))
        throw RequestError(401, "The access token is invalid");
    const std::optional<std::int64_t> id =
        context.tokens.Verify(text::Trim(std::string_view(header).substr(kScheme.size())));
    std::optional<Account> account = id ? context.accounts.FindById(*id) : std::nullopt;
    if (!account)
        throw RequestError(401, "The access token is invalid or has expired");
    return account;
}

Account RequireAccount(ServerContext& context, const httplib::Request& request) {
    std::optional<Account> account = OptionalAccount(context, request);
    if (!account)
        throw RequestError(401, "An access token is needed");
    return *account;
}

void ReplyJson(httplib::Response& response, const Json& body, int status) {
    response.status = status;
    response.set_content(WriteJsonTree(body), std::string(kJsonType));
}

void ReplyNoContent(httplib::Response& response) {
    response.status = 204;
}

void ReplyError(httplib::Response& response, int status, std::string_view message) {
    ReplyJson(response, {{"ok", false}, {"message", message}}, status);
}

} // namespace soma::backend

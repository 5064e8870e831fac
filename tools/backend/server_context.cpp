#include "tools/backend/server_context.h"

#include "engine/text/text.h"
#include "tools/backend/connections.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace soma::backend {

namespace {

constexpr std::string_view kJsonType = "application/json; charset=utf-8";

// "in 40 seconds", "in 12 minutes", "in 3 hours": rounded up, so that nobody who waits that long is refused again.
std::string WaitText(std::chrono::seconds wait) {
    const auto count = std::max<std::int64_t>(wait.count(), 1);
    if (count < 60)
        return fmt::format("{} second{}", count, count == 1 ? "" : "s");
    if (count < 3600) {
        const auto minutes = (count + 59) / 60;
        return fmt::format("{} minute{}", minutes, minutes == 1 ? "" : "s");
    }
    const auto hours = (count + 3599) / 3600;
    return fmt::format("{} hour{}", hours, hours == 1 ? "" : "s");
}

// Lets the store go for a while and takes it back, also when what runs meanwhile throws.
class StoreReleased {
public:
    explicit StoreReleased(std::mutex& mutex) : mutex(mutex) { mutex.unlock(); }
    ~StoreReleased() { mutex.lock(); }
    StoreReleased(const StoreReleased&) = delete;
    StoreReleased& operator=(const StoreReleased&) = delete;

private:
    std::mutex& mutex;
};

// The slow part of a hash, counted, and run with the store let go.
template <class Work>
auto Hashing(ServerContext& context, const httplib::Request& request, int iterations, Work work) {
    const StoreReleased released(context.mutex);
    if (context.hashing)
        context.hashing(request);
    context.hashRounds += std::max(iterations, 0);
    return work();
}

const Json& Member(const Json& body, std::string_view name) {
    static const Json kNull;
    const auto found = body.find(name);
    return found == body.end() ? kNull : *found;
}

} // namespace

Handler Guarded(ServerContext& context, Handler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        // The library has read the whole body by now.
        Connections::Arrived();
        try {
            const std::scoped_lock lock(context.mutex);
            handler(request, response);
        } catch (const RequestError& error) {
            ReplyError(response, error.status, error.what());
            if (error.retryAfter)
                response.set_header("Retry-After",
                                    std::to_string(std::max<std::int64_t>(error.retryAfter->count(), 1)));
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
    // A browser sends a form or plain text across origins without asking first; only JSON needs its consent.
    const std::string type = request.get_header_value("Content-Type");
    if (!text::EqualsIgnoreCase(text::Trim(std::string_view(type).substr(0, type.find(';'))), "application/json"))
        throw RequestError(415, "The body must be sent as application/json");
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

double RequiredNumber(const Json& body, std::string_view name, double least, double most) {
    const Json& value = Member(body, name);
    if (!value.is_number())
        throw RequestError(400, fmt::format("The member {} must be a number", name));
    // As a double every JSON number is defined, and the comparison refuses what is not finite.
    const double number = value.get<double>();
    if (!(number >= least && number <= most))
        throw RequestError(400, fmt::format("The member {} must be from {} to {}", name, least, most));
    return number;
}

std::int64_t RequiredInteger(const Json& body, std::string_view name, std::int64_t least, std::int64_t most) {
    const double number = RequiredNumber(body, name, static_cast<double>(least), static_cast<double>(most));
    if (number != std::trunc(number))
        throw RequestError(400, fmt::format("The member {} must be a whole number", name));
    // In range, so the conversion is defined.
    return static_cast<std::int64_t>(number);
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

void Limit(ServerContext& context, std::initializer_list<RateLimit> limits) {
    // All are asked before any counts, so that a refused request uses up nothing.
    for (const RateLimit& limit : limits)
        if (const std::optional<std::chrono::seconds> wait = context.limits.Wait(limit.key, limit.limit))
            throw TooMany(limit.refusal, *wait);
    for (const RateLimit& limit : limits)
        context.limits.Count(limit.key, limit.window);
}

RequestError TooMany(std::string_view refusal, std::chrono::seconds wait) {
    return {429, fmt::format("{}. Try again in {}.", refusal, WaitText(wait)), wait};
}

std::string ClientKey(const httplib::Request& request, std::string_view what) {
    return fmt::format("{} from {}", what, request.remote_addr);
}

PasswordHash HashPassword(ServerContext& context, const httplib::Request& request, std::string_view password) {
    const int iterations = context.options.passwordIterations;
    return Hashing(context, request, iterations, [&] { return PasswordHash::Make(password, iterations); });
}

bool PasswordMatches(ServerContext& context, const httplib::Request& request, const std::optional<Account>& account,
                     std::string_view password) {
    const PasswordHash hash = account ? account->password : context.unknownAccount;
    return Hashing(context, request, hash.iterations, [&] { return hash.Matches(password); }) && account.has_value();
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

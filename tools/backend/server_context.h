// What the routes of the backend share, and how they read requests and write answers.
#pragma once

#include "engine/io/json.h"
#include "tools/backend/access_tokens.h"
#include "tools/backend/account_store.h"
#include "tools/backend/backend_server.h"
#include "tools/backend/mail.h"
#include "tools/backend/rate_limits.h"
#include "tools/backend/report_store.h"

#include <httplib.h>

#include <atomic>
#include <mutex>

namespace soma::backend {

// Ends a request with a 4xx answer whose JSON says why.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message, std::optional<std::chrono::seconds> retryAfter = {})
        : runtime_error(message), status(status), retryAfter(retryAfter) {}

    int status;
    // Sent as Retry-After.
    std::optional<std::chrono::seconds> retryAfter;
};

struct ServerContext {
    ServerContext(const BackendOptions& options, const Clock& clock, Printer print);

    BackendOptions options;
    const Clock& clock;
    Printer print;
    Database database;
    AccountStore accounts;
    ReportStore reports;
    AccessTokens tokens;
    RateLimits limits;
    // What a sign-in with an unknown address is checked against, so that it takes as long as with a known one.
    PasswordHash unknownAccount;
    // Called before each password hash, with the store let go; it may hold the request.
    std::function<void(const httplib::Request&)> hashing;
    std::atomic<std::int64_t> hashRounds = 0;
    // The store is used by one request at a time.
    std::mutex mutex;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

using Route = void (*)(ServerContext& context, const httplib::Request& request, httplib::Response& response);

// Runs the handler with the store to itself, and turns what it throws into an answer.
Handler Guarded(ServerContext& context, Handler handler);
// The same for a route that takes the context.
Handler Bound(ServerContext& context, Route route);

struct RateLimit {
    std::string key;
    int limit = 0;
    std::chrono::seconds window{};
    // What the answer says, before how long to wait.
    std::string_view refusal;
};

// A 429 that tells how long to wait when any of them has used up its count; otherwise one more for each.
void Limit(ServerContext& context, std::initializer_list<RateLimit> limits);
// The 429 of a refusal for that long.
RequestError TooMany(std::string_view refusal, std::chrono::seconds wait);
// The key under which the client address is limited in what it asks for.
std::string ClientKey(const httplib::Request& request, std::string_view what);

// A password's slow hash, made or checked with the store let go, so that other requests go on meanwhile. Only inside
// a Guarded handler, which holds the store; what was read from it before may have changed after.
PasswordHash HashPassword(ServerContext& context, const httplib::Request& request, std::string_view password);
// Against a stand-in when there is no account, which takes as long.
bool PasswordMatches(ServerContext& context, const httplib::Request& request, const std::optional<Account>& account,
                     std::string_view password);

void AddAccountRoutes(httplib::Server& server, ServerContext& context);
void AddBrowserSignInRoutes(httplib::Server& server, ServerContext& context);
void AddContentRoutes(httplib::Server& server, ServerContext& context);
void AddReportRoutes(httplib::Server& server, ServerContext& context);
void AddCardRoutes(httplib::Server& server, ServerContext& context);
void AddUpdateRoutes(httplib::Server& server, ServerContext& context);

// Names the installer on offer in the remote configuration: its address, digest and signature. Nothing without the
// signing key that the content build made.
void AddUpdateOffer(ServerContext& context, const httplib::Request& request, Json& config);
// The announcement that the options ask for, or nothing.
std::optional<Json> ChosenAnnouncement(const ServerContext& context);

// The body as a JSON object; a 415 when it is not sent as application/json, a 400 when it is no JSON object.
Json ReadJsonObject(const httplib::Request& request);
// A text member that is there and not blank, trimmed, at most that long.
std::string RequiredText(const Json& body, std::string_view name, std::size_t limit = 256);
// Empty when it is missing or null; a 400 when it is no text or too long.
std::string OptionalText(const Json& body, std::string_view name, std::size_t limit = 256);
// A number from least to most; a 400 otherwise, before anything converts it.
double RequiredNumber(const Json& body, std::string_view name, double least, double most);
// The same, and whole. The bounds lie within 2^53, where a double holds every integer.
std::int64_t RequiredInteger(const Json& body, std::string_view name, std::int64_t least, std::int64_t most);
// Empty when the query lacks it; a 400 when it is too long.
std::string QueryText(const httplib::Request& request, std::string_view name, std::size_t limit = 256);

// The account of a valid bearer token; a 401 when there is none.
Account RequireAccount(ServerContext& context, const httplib::Request& request);
// Nothing without an Authorization header; a 401 when it is there but not valid.
std::optional<Account> OptionalAccount(ServerContext& context, const httplib::Request& request);

void ReplyJson(httplib::Response& response, const Json& body, int status = 200);
void ReplyNoContent(httplib::Response& response);
void ReplyError(httplib::Response& response, int status, std::string_view message);

} // namespace soma::backend

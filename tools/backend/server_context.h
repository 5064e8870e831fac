// What the routes of the backend share, and how they read requests and write answers.
#pragma once

#include "engine/io/json.h"
#include "tools/backend/access_tokens.h"
#include "tools/backend/account_store.h"
#include "tools/backend/backend_server.h"
#include "tools/backend/mail.h"
#include "tools/backend/report_store.h"

#include <httplib.h>

#include <mutex>

namespace soma::backend {

// Ends a request with a 4xx answer whose JSON says why.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : runtime_error(message), status(status) {}

    int status;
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
    // The store is used by one request at a time.
    std::mutex mutex;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

using Route = void (*)(ServerContext& context, const httplib::Request& request, httplib::Response& response);

// Runs the handler with the store to itself, and turns what it throws into an answer.
Handler Guarded(ServerContext& context, Handler handler);
// The same for a route that takes the context.
Handler Bound(ServerContext& context, Route route);

void AddAccountRoutes(httplib::Server& server, ServerContext& context);
void AddBrowserSignInRoutes(httplib::Server& server, ServerContext& context);
void AddContentRoutes(httplib::Server& server, ServerContext& context);
void AddReportRoutes(httplib::Server& server, ServerContext& context);

// The body as a JSON object; anything else is a 400.
Json ReadJsonObject(const httplib::Request& request);
// A text member that is there and not blank, trimmed, at most that long.
std::string RequiredText(const Json& body, std::string_view name, std::size_t limit = 256);
// Empty when it is missing or null; a 400 when it is no text or too long.
std::string OptionalText(const Json& body, std::string_view name, std::size_t limit = 256);
double RequiredNumber(const Json& body, std::string_view name);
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

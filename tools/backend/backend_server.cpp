#include "tools/backend/backend_server.h"

#include "engine/io/files.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace soma::backend {

namespace {

constexpr std::size_t kMaxBodyBytes = 2 << 20;

void PrintToStandardOutput(std::string_view text) {
    fmt::print("{}\n", text);
    std::fflush(stdout);
}

std::string_view StatusMessage(int status) {
    switch (status) {
    case 404:
        return "There is nothing at this address";
    case 405:
        return "This address does not take that method";
    case 413:
        return "The request is too large";
    default:
        return status >= 500 ? "The backend failed" : "The request is malformed";
    }
}

} // namespace

struct BackendServer::State {
    explicit State(BackendOptions given)
        : context(given, given.clock ? *given.clock : ownClock, given.print ? given.print : PrintToStandardOutput) {}

    // Handled when the fault answered in place of the route.
    httplib::Server::HandlerResponse ApplyFault(const httplib::Request& request, httplib::Response& response);

    SystemClock ownClock;
    ServerContext context;
    httplib::Server server;
    int port = 0;
    std::thread listener;
    std::atomic<bool> listenerEnded = false;

    mutable std::mutex faultMutex;
    std::condition_variable faultChanged;
    BackendFault fault = BackendFault::None;
    std::string faultPrefix;
    int stalled = 0;
    bool stopping = false;
};

httplib::Server::HandlerResponse BackendServer::State::ApplyFault(const httplib::Request& request,
                                                                  httplib::Response& response) {
    std::unique_lock lock(faultMutex);
    const auto applies = [&] { return fault != BackendFault::None && request.path.starts_with(faultPrefix); };
    if (applies() && fault == BackendFault::Stall) {
        ++stalled;
        faultChanged.wait(lock, [&] { return stopping || !applies() || fault != BackendFault::Stall; });
        --stalled;
    }
    if (!applies() && !stopping)
        return httplib::Server::HandlerResponse::Unhandled;
    if (fault == BackendFault::Fail || stopping)
        ReplyError(response, 503, "The backend is unavailable");
    else
        response.set_content(R"({"ok": tru)", "application/json");
    return httplib::Server::HandlerResponse::Handled;
}

BackendServer::BackendServer(BackendOptions options) : state(std::make_unique<State>(std::move(options))) {
    httplib::Server& server = state->server;
    ServerContext& context = state->context;
    // Without the library's SO_REUSEPORT, a second backend on a port in use fails instead of sharing it.
    server.set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server.set_payload_max_length(kMaxBodyBytes);
    // An idle connection would hold up stopping.
    server.set_keep_alive_max_count(1);
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return state->ApplyFault(request, response);
    });
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            ReplyError(response, response.status, StatusMessage(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [&context](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            context.print(fmt::format("{} {} failed", request.method, request.path));
            ReplyError(response, 500, StatusMessage(500));
        });

    // The base address answers the reachability probes.
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        ReplyJson(response, {{"service", "soma-backend"}, {"ok", true}});
    });
    // What the program's support button opens in the browser.
    server.Get("/support", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"(<!doctype html><html lang="en"><meta charset="utf-8"><title>Soma support</title>
<body style="font-family: Inter, sans-serif; max-width: 36rem; margin: 4rem auto; line-height: 1.5">
<h1>Soma support</h1><p>Problem reports that the program sends reach this backend with the error lines of its log.
Reports are kept in the backend's data folder, where whoever runs it reads them.</p></body></html>)",
                             "text/html; charset=utf-8");
    });
    // The two pages that the profile screen links to.
    server.Get("/privacy", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"(<!doctype html><html lang="en"><meta charset="utf-8"><title>Soma: privacy</title>
<body style="font-family: Inter, sans-serif; max-width: 36rem; margin: 4rem auto; line-height: 1.5">
<h1>Privacy</h1><p>Soma keeps your settings, your avatar and your quiz results in its data folder on your computer.
Usage events are written to a file there too. An account's name, e-mail address and a salted hash of its password are
kept by this backend, and problem reports that you send, with the error lines of the log, reach it as well.</p>
</body></html>)",
                             "text/html; charset=utf-8");
    });
    server.Get("/terms", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"(<!doctype html><html lang="en"><meta charset="utf-8"><title>Soma: terms of use</title>
<body style="font-family: Inter, sans-serif; max-width: 36rem; margin: 4rem auto; line-height: 1.5">
<h1>Terms of use</h1><p>Soma is an atlas for learning. Its models and texts simplify the human body and are no
substitute for medical advice.</p></body></html>)",
                             "text/html; charset=utf-8");
    });
    AddAccountRoutes(server, context);
    AddBrowserSignInRoutes(server, context);
    AddContentRoutes(server, context);
    AddReportRoutes(server, context);

    const int port = context.options.port;
    state->port = port == 0 ? server.bind_to_any_port("127.0.0.1") : server.bind_to_port("127.0.0.1", port) ? port : -1;
    if (state->port <= 0)
        throw std::runtime_error(fmt::format("The backend cannot listen on 127.0.0.1 port {}", port));
}

BackendServer::~BackendServer() {
    Stop();
}

void BackendServer::Start() {
    state->listener = std::thread([this] {
        state->server.listen_after_bind();
        state->listenerEnded = true;
    });
    while (!state->server.is_running() && !state->listenerEnded)
        std::this_thread::yield();
}

void BackendServer::Stop() {
    {
        const std::scoped_lock lock(state->faultMutex);
        state->stopping = true;
    }
    state->faultChanged.notify_all();
    state->server.stop();
    if (state->listener.joinable())
        state->listener.join();
}

std::string BackendServer::Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", state->port, path);
}

void BackendServer::SetFault(BackendFault fault, std::string pathPrefix) {
    {
        const std::scoped_lock lock(state->faultMutex);
        state->fault = fault;
        state->faultPrefix = std::move(pathPrefix);
    }
    state->faultChanged.notify_all();
}

int BackendServer::StalledRequests() const {
    const std::scoped_lock lock(state->faultMutex);
    return state->stalled;
}

ServerContext::ServerContext(const BackendOptions& given, const Clock& clock, Printer print)
    : options((files::CreateFolders(given.dataFolder), given)),
      clock(clock),
      print(std::move(print)),
      database(options.dataFolder / "backend.sqlite"),
      accounts(database, clock),
      reports(database, clock),
      tokens(LoadOrMakeSigningKey(options.dataFolder / "signing.key"), clock) {}

} // namespace soma::backend

#include "tools/backend/backend_server.h"

#include "engine/io/files.h"
#include "tools/backend/connections.h"
#include "tools/backend/server_context.h"

#include <arpa/inet.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace soma::backend {

namespace {

// 2 << 20 is 2,097,152 bytes, or 2 MiB. The library answers a larger body with 413, whose text
// comes from StatusMessage.
constexpr std::size_t kMaxBodyBytes = 2 << 20;

void PrintToStandardOutput(std::string_view text) {
    fmt::print("{}\n", text);
    // Without the flush, lines written to a pipe or a file would sit in the buffer, and a reader
    // would see them late.
    std::fflush(stdout);
}

// Texts for errors that come without a body of their own. Statuses not listed fall into two
// groups: 503 gives "The backend failed", 400 gives "The request is malformed".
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

// Whether more of the request follows its head.
bool HasBody(const httplib::Request& request) {
    const std::string length = request.get_header_value("Content-Length");
    // A missing Content-Length reads as empty and counts as no body, as does "0". A chunked
    // request carries no length, so Transfer-Encoding alone is taken as a sign of a body.
    return (!length.empty() && length != "0") || request.has_header("Transfer-Encoding");
}

// The address and port of either end of a connection.
std::pair<std::string, int> EndOf(int socket, bool peer) {
    // sockaddr_storage has room for either family, so the family can be looked at after the call
    // and the address then read as the right type.
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    auto* named = reinterpret_cast<sockaddr*>(&address);
    // On failure, as when the peer has already gone, the result is an empty address and port 0.
    if ((peer ? getpeername(socket, named, &size) : getsockname(socket, named, &size)) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof(text));
        return {text, ntohs(inet6.sin6_port)};
    }
    const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &inet.sin_addr, text, sizeof(text));
    return {text, ntohs(inet.sin_port)};
}

// A connection as the library reads and writes it, each step bounded in time.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int socket, const BackendLimits& limits) : connection(socket), limits(limits) {}

    bool is_readable() const override { return Ready(POLLIN, limits.readTimeout); }
    bool is_writable() const override { return Ready(POLLOUT, limits.writeTimeout); }
    // Returns -1 when nothing comes within readTimeout, 0 when the peer has ended its side, and
    // otherwise the bytes of one recv, which may be fewer than asked for.
    ssize_t read(char* data, std::size_t size) override {
        if (!is_readable())
            return -1;
        ssize_t read = 0;
        while ((read = recv(connection, data, size, 0)) < 0 && errno == EINTR)
            continue;
        return read;
    }
    using Stream::write;
    ssize_t write(const char* data, std::size_t size) override {
        if (!is_writable())
            return -1;
        ssize_t written = 0;
        // MSG_NOSIGNAL turns a write to a closed connection into an error result. Without it the
        // SIGPIPE would by default end the whole process.
        while ((written = send(connection, data, size, MSG_NOSIGNAL)) < 0 && errno == EINTR)
            continue;
        return written;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = EndOf(connection, true);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = EndOf(connection, false);
    }
    socket_t socket() const override { return connection; }

private:
    // The limits are in seconds and convert to milliseconds on the way in, so 5 s reaches poll as
    // 5000. A hang-up or an error also makes poll return more than 0; the recv or send that
    // follows then reports it.
    bool Ready(short events, std::chrono::milliseconds timeout) const {
        pollfd ready{.fd = connection, .events = events};
        int result = 0;
        while ((result = poll(&ready, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR)
            continue;
        return result > 0;
    }

    int connection;
    // A reference into the options that State holds, which must outlive the stream.
    const BackendLimits& limits;
};

// The library's pool of workers, which also tells the connections when one is taken.
class Workers final : public httplib::TaskQueue {
public:
    Workers(Connections& connections, int count) : connections(connections), pool(count) {}

    void enqueue(std::function<void()> work) override {
        // Comes before the enqueue because a worker may take the job at once, and would then reach
        // Connections::Serve before the connection had been announced.
        connections.Accepted();
        pool.enqueue(std::move(work));
    }
    void shutdown() override { pool.shutdown(); }

private:
    Connections& connections;
    httplib::ThreadPool pool;
};

// The library's server, whose connections pass through Connections and ConnectionStream, one request each.
class Listener final : public httplib::Server {
public:
    Listener(Connections& connections, const BackendLimits& limits) : connections(connections), limits(limits) {}

private:
    // Runs on a worker. Serve either admits the connection and gives an id or gives nothing, and
    // only in the second case is the socket closed here. An admitted connection is reported back
    // by its id through Served once its request is done.
    bool process_and_close_socket(socket_t socket) override {
        const std::optional<std::uint64_t> id = connections.Serve(socket, EndOf(socket, true).first);
        if (!id) {
            close(socket);
            return false;
        }
        ConnectionStream stream(socket, limits);
        bool closed = false;
        // The true tells the library that the connection closes after this answer, in keeping with
        // one request each.
        const bool served = process_request(stream, true, closed, [](httplib::Request&) {});
        connections.Served(*id);
        return served;
    }

    Connections& connections;
    const BackendLimits& limits;
};

// Real time between two rounds of Watch, so a connection that becomes late may stay up to about
// 100 ms longer.
constexpr auto kWatchInterval = 100ms;

} // namespace

// The order of the members matters, since they are made from top to bottom: the context may refer
// to ownClock, and the connections and the server refer to the context's limits and clock. Both
// threads must be joined before this is destroyed, which Stop sees to.
struct BackendServer::State {
    explicit State(BackendOptions given)
        : context(given, given.clock ? *given.clock : ownClock, given.print ? given.print : PrintToStandardOutput),
          connections(context.options.limits, context.clock),
          server(connections, context.options.limits) {}

    // Handled when the fault answered in place of the route.
    httplib::Server::HandlerResponse ApplyFault(const httplib::Request& request, httplib::Response& response);
    // Returns when no fault holds the request's password hash.
    void HoldHash(const httplib::Request& request);
    // Why a request from a browser is refused. A page of another site, or one whose own name was made to lead here,
    // may have the browser send a request, but only the backend's own pages may send one with their origin and its
    // address.
    std::optional<std::string> Refusal(const httplib::Request& request) const;
    // Shuts down late connections until the server stops.
    void Watch();

    SystemClock ownClock;
    ServerContext context;
    Connections connections;
    Listener server;
    int port = 0;
    std::thread listener;
    // Lets Start give up waiting when listening ends without the server ever having run.
    std::atomic<bool> listenerEnded = false;
    std::thread watcher;
    std::mutex watchMutex;
    std::condition_variable watchStopped;
    bool watching = true;

    // Guards the fault, its prefix, the stalled count and stopping. Both kinds of stall wait on
    // faultChanged.
    mutable std::mutex faultMutex;
    std::condition_variable faultChanged;
    BackendFault fault = BackendFault::None;
    std::string faultPrefix;
    int stalled = 0;
    // Set by Stop and not taken back, so a server is started and stopped once.
    bool stopping = false;
};

// Runs before routing. The fault is looked at again after a stall, so a held request follows
// whatever replaced it: None sends it on to its route, Fail gives 503, Nonsense gives the broken
// JSON. While stopping, requests get 503 even with no fault set.
httplib::Server::HandlerResponse BackendServer::State::ApplyFault(const httplib::Request& request,
                                                                  httplib::Response& response) {
    std::unique_lock lock(faultMutex);
    // StallHashes is left out because it acts later, in HoldHash. The prefix is compared as plain
    // text: "/a" matches "/a/b" and also "/ab".
    const auto applies = [&] {
        return fault != BackendFault::None && fault != BackendFault::StallHashes &&
               request.path.starts_with(faultPrefix);
    };
    if (applies() && fault == BackendFault::Stall) {
        // Held by the backend, not by a slow client.
        Connections::Arrived();
        ++stalled;
        // The wait lets go of faultMutex, so SetFault, Stop and StalledRequests can get in. The
        // count rose under the same lock, so a caller that sees it knows the request is already
        // waiting. Moving the stall to another prefix frees this request as well.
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

// Reached through context.hashing. Unlike ApplyFault it gives no answer of its own: once released,
// also by stopping, the request simply carries on.
void BackendServer::State::HoldHash(const httplib::Request& request) {
    std::unique_lock lock(faultMutex);
    const auto holds = [&] {
        return !stopping && fault == BackendFault::StallHashes && request.path.starts_with(faultPrefix);
    };
    if (!holds())
        return;
    ++stalled;
    faultChanged.wait(lock, [&] { return !holds(); });
    --stalled;
}

std::optional<std::string> BackendServer::State::Refusal(const httplib::Request& request) const {
    const std::string host = fmt::format("127.0.0.1:{}", port);
    if (request.get_header_value("Host") != host)
        return fmt::format("This backend answers only to the address {}", host);
    if (request.has_header("Origin") && request.get_header_value("Origin") != "http://" + host)
        return std::string("Requests from other sites are refused");
    return std::nullopt;
}

void BackendServer::State::Watch() {
    std::unique_lock lock(watchMutex);
    // wait_for gives false when the interval runs out, which leads to another round, and true once
    // watching is off. The condition is tested before sleeping, so a Stop that came first is
    // noticed at once.
    while (!watchStopped.wait_for(lock, kWatchInterval, [this] { return !watching; }))
        connections.ShutDownLate();
}

// The handlers keep this and references into the state, which stays at one address behind its
// pointer. Everything is set up before Start, so the workers do not meet settings or routes that
// are still changing.
BackendServer::BackendServer(BackendOptions options) : state(std::make_unique<State>(std::move(options))) {
    httplib::Server& server = state->server;
    ServerContext& context = state->context;
    context.hashing = [this](const httplib::Request& request) { state->HoldHash(request); };
    // Without the library's SO_REUSEPORT, a second backend on a port in use fails instead of sharing it.
    server.set_socket_options([](int socket) {
        const int yes = 1;
        // Lets a restarted backend bind its port while connections of the previous run still
        // linger in TIME_WAIT.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const BackendLimits& limits = context.options.limits;
    // The library takes ownership of the queue and deletes it. There is one worker for each
    // connection that may be served at once, 64 by default.
    server.new_task_queue = [this, &limits] { return new Workers(state->connections, limits.connections); };
    server.set_payload_max_length(kMaxBodyBytes);
    // An idle connection would hold up stopping, and hold a worker.
    server.set_keep_alive_max_count(1);
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // This handler runs when the head has been read but not the body, so a request without a
        // body has arrived whole here.
        if (!HasBody(request))
            Connections::Arrived();
        // Comes before the fault, so a refused request gets its 403 even during a stall and is not
        // counted as stalled.
        if (const std::optional<std::string> refusal = state->Refusal(request)) {
            ReplyError(response, 403, *refusal);
            return httplib::Server::HandlerResponse::Handled;
        }
        return state->ApplyFault(request, response);
    });
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // An error can be answered before the body has been read, as with 413, so the request
            // is marked as arrived here too.
            Connections::Arrived();
            // An answer that already explains itself, such as the 403 of a refusal, is kept as it
            // is.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            ReplyError(response, response.status, StatusMessage(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [&context](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            // The method and path go to the backend's own output, while the client gets only the
            // general text.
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
    AddCardRoutes(server, context);
    AddUpdateRoutes(server, context);

    const int port = context.options.port;
    // bind_to_any_port gives the chosen port or -1, while bind_to_port gives only success or
    // failure, so both are brought to the same form. A port 8080 that is taken becomes -1 and
    // throws below. No thread runs yet, so the state can be destroyed right away. Url and Refusal
    // depend on the number stored here.
    state->port = port == 0 ? server.bind_to_any_port("127.0.0.1") : server.bind_to_port("127.0.0.1", port) ? port : -1;
    if (state->port <= 0)
        throw std::runtime_error(fmt::format("The backend cannot listen on 127.0.0.1 port {}", port));
}

BackendServer::~BackendServer() {
    Stop();
}

// To be called once: assigning to a std::thread that is still joinable ends the process.
void BackendServer::Start() {
    state->watcher = std::thread([this] { state->Watch(); });
    state->listener = std::thread([this] {
        state->server.listen_after_bind();
        state->listenerEnded = true;
    });
    // Ends when the server runs or when the listener has come back, so a failure to listen does
    // not leave the caller waiting for ever.
    while (!state->server.is_running() && !state->listenerEnded)
        std::this_thread::yield();
}

// The order matters. Stalled requests are freed first, because the listener ends only after its
// workers, and a worker held by a fault would keep the join below waiting. A second call, as from
// the destructor after an explicit Stop, finds nothing left to join.
void BackendServer::Stop() {
    {
        const std::scoped_lock lock(state->faultMutex);
        // Set under the mutex, so that a request cannot test its condition, miss the change and
        // then sleep through the notification.
        state->stopping = true;
    }
    state->faultChanged.notify_all();
    {
        const std::scoped_lock lock(state->watchMutex);
        state->watching = false;
    }
    state->watchStopped.notify_all();
    if (state->watcher.joinable())
        state->watcher.join();
    // Stops accepting before the connections still arriving are cut, so that no new ones take
    // their place.
    state->server.stop();
    // Requests still arriving would hold the workers, and so the stop, until they time out.
    state->connections.ShutDownLate(true);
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
    // Wakes every held request, whichever kind of stall holds it; each tests its own path against
    // the new fault and waits again if it still applies.
    state->faultChanged.notify_all();
}

// Counts requests held by Stall and by StallHashes together.
int BackendServer::StalledRequests() const {
    const std::scoped_lock lock(state->faultMutex);
    return state->stalled;
}

std::int64_t BackendServer::PasswordHashRounds() const {
    return state->context.hashRounds;
}

std::vector<std::string> BackendServer::StoryEventLog() const {
    // The lock is held for the whole copy, as workers may be serving reports meanwhile. The caller
    // gets strings of its own.
    const std::scoped_lock lock(state->context.mutex);
    std::vector<std::string> log;
    for (const StoryEvent& event : state->context.reports.StoryEvents())
        log.push_back(fmt::format("{} {}", event.storyId, event.eventKind));
    return log;
}

void BackendServer::SetAnnouncement(std::string kind) {
    const std::scoped_lock lock(state->context.mutex);
    // Changed under the context's mutex because the call may come while workers are serving
    // requests.
    state->context.options.announcement = std::move(kind);
}

void BackendServer::SetUpdateFault(std::string fault) {
    const std::scoped_lock lock(state->context.mutex);
    state->context.options.updateFault = std::move(fault);
}

// The comma expression makes the data folder before the options are copied, and so before the
// database and the signing key are opened inside it. The members after it take their paths from
// the stored copy, not from the argument. unknownAccount gets the same number of iterations as new
// password hashes, 600,000 by default, with a salt of 16 bytes and a hash of 32.
ServerContext::ServerContext(const BackendOptions& given, const Clock& clock, Printer print)
    : options((files::CreateFolders(given.dataFolder), given)),
      clock(clock),
      print(std::move(print)),
      database(options.dataFolder / "backend.sqlite"),
      accounts(database, clock),
      reports(database, clock),
      tokens(LoadOrMakeSigningKey(options.dataFolder / "signing.key"), clock),
      limits(database, clock),
      unknownAccount{
          .iterations = options.passwordIterations, .salt = std::string(16, '\0'), .hash = std::string(32, '\0')} {}

} // namespace soma::backend

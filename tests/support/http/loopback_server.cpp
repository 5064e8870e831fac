/*
 * Binds a free port on construction, so the URL is known before the listening thread starts, and
 * ends that thread on destruction.
 */
#include "tests/support/http/loopback_server.h"

namespace soma {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> given)
    : server(std::move(given)), port(server->bind_to_any_port("127.0.0.1")) {
    // An idle connection would hold up stopping.
    server->set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
    // Stalled handlers are let go first; stopping would otherwise wait for them.
    stopping.count_down();
    server->stop();
    // There is no thread to join if Start was never called.
    if (listener.joinable())
        listener.join();
}

void LoopbackServer::Start() {
    listener = std::thread([this] { server->listen_after_bind(); });
    // Returns once the server runs, so a test can send requests straight away.
    while (!server->is_running())
        std::this_thread::yield();
}

std::string LoopbackServer::Url(std::string_view path, std::string_view scheme) const {
    return fmt::format("{}://127.0.0.1:{}{}", scheme, port, path);
}

} // namespace soma

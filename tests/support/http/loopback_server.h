#pragma once

#include <httplib.h>

#include <latch>
#include <thread>

namespace soma {

// An HTTP server on a free loopback port. Add the routes, then start it; handlers run on its own threads.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~LoopbackServer();

    httplib::Server& Routes() { return *server; }
    void Start();
    std::string Url(std::string_view path, std::string_view scheme = "http") const;

    // A handler that calls this gives no answer for as long as the server lives.
    void Stall() { stopping.wait(); }

private:
    std::unique_ptr<httplib::Server> server;
    int port;
    std::latch stopping{1};
    std::thread listener;
};

} // namespace soma

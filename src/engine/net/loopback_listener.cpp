#include "engine/net/loopback_listener.h"

#include "engine/core/main_loop.h"
#include "engine/core/waits.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace soma {

struct LoopbackListener::Server {
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> answered = false;
    TaskCompletionSource<LoopbackRequest> first;
};

LoopbackListener::LoopbackListener(MainLoop& loop, int requestedPort, Answer answer)
    : server(std::make_shared<Server>()) {
    Server& own = *server;
    // Only the first request is answered; any later one, before the listener stops, is turned away.
    own.http.set_keep_alive_max_count(1);
    own.http.set_read_timeout(5, 0);
    own.http.set_write_timeout(5, 0);
    const auto handle = [&own, &loop, answer = std::move(answer)](const httplib::Request& request,
                                                                  httplib::Response& response) {
        if (own.answered.exchange(true)) {
            response.status = 410;
            return;
        }
        LoopbackRequest read{request.method, request.path, {}};
        for (const auto& [key, value] : request.params)
            read.query.emplace(key, value);
        const LoopbackResponse made = answer(read);
        response.status = made.status;
        response.set_content(made.body, made.contentType);
        loop.Post([first = own.first, read = std::move(read)]() mutable { first.SetResult(std::move(read)); });
    };
    own.http.Get(".*", handle);
    own.http.Post(".*", handle);
    port = requestedPort == 0 ? own.http.bind_to_any_port("127.0.0.1")
                              : (own.http.bind_to_port("127.0.0.1", requestedPort) ? requestedPort : -1);
    if (port <= 0)
        throw ListenError(fmt::format("The loopback port {} cannot be bound", requestedPort));
    own.thread = std::thread([&own] { own.http.listen_after_bind(); });
}

LoopbackListener::~LoopbackListener() {
    Stop();
}

void LoopbackListener::Stop() {
    if (!server || !server->thread.joinable())
        return;
    // A stop that comes before the thread has begun to listen would be lost, and the join would wait for ever.
    for (int tries = 0; !server->http.is_running() && tries < 2000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->http.stop();
    server->thread.join();
}

Task<LoopbackRequest> LoopbackListener::FirstRequestAsync(CancellationToken token) {
    return WithCancellation(server->first.GetTask(), token);
}

} // namespace soma

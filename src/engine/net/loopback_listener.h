// A one-shot HTTP listener on 127.0.0.1, for redirects that the system browser sends back to the program. It binds
// before anyone is told its address, answers the first whole request that arrives (an idle or half-sent connection
// counts for nothing), and stops. Main thread only; the answer is made on the listener's own thread.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace soma {

class MainLoop;

struct LoopbackRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string, std::less<>> query;
};

struct LoopbackResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

// The address could not be bound.
class ListenError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

class LoopbackListener {
public:
    // Must be safe to call on another thread: it sees only the request.
    using Answer = std::function<LoopbackResponse(const LoopbackRequest&)>;

    // Binds 127.0.0.1 at the port, or at a free one for 0, and starts listening. Throws ListenError.
    LoopbackListener(MainLoop& loop, int port, Answer answer);
    // Stops listening; a request still being answered is finished first.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;

    int Port() const { return port; }
    // The first request, once answered. Cancelling the token ends the wait and leaves the listener as it is.
    Task<LoopbackRequest> FirstRequestAsync(CancellationToken token = {});
    void Stop();

private:
    struct Server;

    std::shared_ptr<Server> server;
    int port = 0;
};

} // namespace soma

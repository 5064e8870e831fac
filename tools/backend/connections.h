// The connections that the server holds, so that requests which are slow to arrive, however many and from whoever,
// cannot keep the workers from requests that arrive at once. For any thread.
#pragma once

#include "engine/core/clock.h"
#include "tools/backend/backend_server.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>

namespace soma::backend {

class Connections {
public:
    Connections(const BackendLimits& limits, const Clock& clock);

    // A connection was taken and waits for a worker. When every worker is taken, the connection that has waited
    // longest for its request is shut down to make room.
    void Accepted();
    // On the worker that serves the socket, which stays open until Served closes it. Nothing when the client already
    // holds its share of connections and all of them have their request: then the socket is to be closed unserved.
    // While the client's share is full of requests still arriving, its oldest is shut down instead.
    std::optional<std::uint64_t> Serve(int socket, std::string client);
    // Closes the socket.
    void Served(std::uint64_t id);
    // The request of the connection that this thread serves is all there: it is no longer shut down for being slow.
    static void Arrived();
    // Shuts down the connections whose request is later than the limit allows, or all whose request is arriving.
    void ShutDownLate(bool all = false);

private:
    struct Connection {
        std::uint64_t id = 0;
        int socket = -1;
        std::string client;
        Seconds since{};
        bool arrived = false;
        bool shutDown = false;
    };

    // The connection still arriving that was taken first, of the client or of anyone.
    Connection* OldestArriving(const std::string* client);
    static void ShutDown(Connection& connection);

    const BackendLimits& limits;
    const Clock& clock;
    std::mutex mutex;
    std::list<Connection> open;
    int waiting = 0;
    std::uint64_t lastId = 0;
};

} // namespace soma::backend

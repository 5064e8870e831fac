#include "tools/backend/connections.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace soma::backend {

namespace {

// The connection that this thread serves.
struct Serving {
    Connections* connections = nullptr;
    std::uint64_t id = 0;
};

thread_local Serving serving;

} // namespace

Connections::Connections(const BackendLimits& limits, const Clock& clock) : limits(limits), clock(clock) {}

void Connections::Accepted() {
    const std::scoped_lock lock(mutex);
    ++waiting;
    if (waiting + static_cast<int>(open.size()) <= limits.connections)
        return;
    if (Connection* oldest = OldestArriving(nullptr))
        ShutDown(*oldest);
}

std::optional<std::uint64_t> Connections::Serve(int socket, std::string client) {
    const std::scoped_lock lock(mutex);
    --waiting;
    const auto held = std::ranges::count_if(
        open, [&](const Connection& connection) { return connection.client == client && !connection.shutDown; });
    if (held >= limits.connectionsPerClient) {
        Connection* oldest = OldestArriving(&client);
        if (!oldest)
            return std::nullopt;
        ShutDown(*oldest);
    }
    open.push_back({.id = ++lastId, .socket = socket, .client = std::move(client), .since = clock.Now()});
    serving = {this, lastId};
    return lastId;
}

void Connections::Served(std::uint64_t id) {
    serving = {};
    const std::scoped_lock lock(mutex);
    const auto found = std::ranges::find(open, id, &Connection::id);
    if (found == open.end())
        return;
    shutdown(found->socket, SHUT_RDWR);
    close(found->socket);
    open.erase(found);
}

void Connections::Arrived() {
    if (!serving.connections)
        return;
    const std::scoped_lock lock(serving.connections->mutex);
    const auto found = std::ranges::find(serving.connections->open, serving.id, &Connection::id);
    if (found != serving.connections->open.end())
        found->arrived = true;
}

void Connections::ShutDownLate(bool all) {
    const std::scoped_lock lock(mutex);
    const Seconds now = clock.Now();
    for (Connection& connection : open)
        if (!connection.arrived && !connection.shutDown && (all || now - connection.since > limits.arrival))
            ShutDown(connection);
}

Connections::Connection* Connections::OldestArriving(const std::string* client) {
    // Kept in the order they were taken.
    const auto found = std::ranges::find_if(open, [&](const Connection& connection) {
        return !connection.arrived && !connection.shutDown && (!client || connection.client == *client);
    });
    return found == open.end() ? nullptr : &*found;
}

void Connections::ShutDown(Connection& connection) {
    // The worker that reads from it sees the end of the stream and lets it go; the socket itself stays open, and its
    // number taken, until Served, so that no later connection can be shut down in its place.
    shutdown(connection.socket, SHUT_RDWR);
    connection.shutDown = true;
}

} // namespace soma::backend

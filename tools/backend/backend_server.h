// The local backend: the program's accounts, configuration, content and reports, over HTTP on the loopback address
// only, kept in SQLite in a data folder.
#pragma once

#include "engine/core/clock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace soma::backend {

// How tests make the backend misbehave.
enum class BackendFault {
    None,
    // Every request gets a 503.
    Fail,
    // Requests get no answer until the fault is lifted or the server stops.
    Stall,
    // Every request gets a 200 whose body is not JSON.
    Nonsense,
};

struct BackendOptions {
    // 0 for any free port.
    int port = 0;
    // The database and the signing key. Made if missing.
    std::filesystem::path dataFolder;
    // What the content tool wrote: package catalogue, packages, content documents, media. May be empty.
    std::filesystem::path contentFolder;
    // The program's own assets: the default remote configuration, and more media. May be empty.
    std::filesystem::path assetsFolder;
    // The tokens' times and the codes' expiry follow it; the system's clock when none.
    const Clock* clock = nullptr;
    // Where the e-mails it would send, and its notes, are written; standard output when none. Called on the server's
    // threads, one call at a time.
    std::function<void(std::string_view)> print;
    // Of PBKDF2, for new password hashes; older hashes keep their own.
    int passwordIterations = 600'000;
};

// Serves on threads of its own. Every method may be called from any thread.
class BackendServer {
public:
    // Binds the port and opens the store; throws when either fails.
    explicit BackendServer(BackendOptions options);
    // Stops, and lets stalled requests go.
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Returns once it serves, or has failed to.
    void Start();
    void Stop();

    // As "http://127.0.0.1:port" followed by the path.
    std::string Url(std::string_view path = {}) const;

    // For the requests whose path begins with the prefix; every request when it is empty.
    void SetFault(BackendFault fault, std::string pathPrefix = {});
    // How many requests a stall is holding now.
    int StalledRequests() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace soma::backend

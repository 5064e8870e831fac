// The local backend: the program's accounts, configuration, content and reports, over HTTP on the loopback address
// only, kept in SQLite in a data folder.
#pragma once

#include "engine/core/clock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Password hashes, made or checked, wait with the store let go until the fault is lifted or the server stops.
    StallHashes,
};

// How much the backend takes before it refuses. What a real service would allow; tests make them small.
struct BackendLimits {
    // Wrong e-mail codes that an address may send in a window, over all its codes: a new code does not start the
    // count again. Each code also takes at most five wrong tries.
    int codeFailures = 10;
    std::chrono::seconds codeFailureWindow = std::chrono::hours(24);
    // Codes that an address may ask for in a window, and the least time between two of them.
    int codeRequests = 5;
    std::chrono::seconds codeRequestWindow = std::chrono::hours(1);
    std::chrono::seconds codeRequestInterval = std::chrono::minutes(1);
    // Code requests and account lookups that one client address may send in a window.
    int clientRequests = 20;
    std::chrono::seconds clientWindow = std::chrono::minutes(1);

    // Connections served at once (each takes a worker), and of them, by one client address.
    int connections = 64;
    int connectionsPerClient = 16;
    // A request must have arrived whole this long after its connection was taken, by the backend's clock.
    Seconds arrival = 10s;
    // For each read and each write on a connection.
    std::chrono::seconds readTimeout = std::chrono::seconds(5);
    std::chrono::seconds writeTimeout = std::chrono::seconds(5);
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
    BackendLimits limits;
    // Which announcement the update check gives: "forced", "dismissible", or none when empty.
    std::string announcement;
    // Whether the installer on offer is checked by a wrong digest ("digest") or a wrong signature ("signature").
    std::string updateFault;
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
    // The rounds of PBKDF2 that password hashes have taken, made or checked, since the server was made.
    std::int64_t PasswordHashRounds() const;
    // The kinds of the story events received, as "<story id> <kind>", in the order they came.
    std::vector<std::string> StoryEventLog() const;
    // Which announcement the update check gives from now on: "forced", "dismissible", or none when empty.
    void SetAnnouncement(std::string kind);
    // See BackendOptions::updateFault.
    void SetUpdateFault(std::string fault);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace soma::backend

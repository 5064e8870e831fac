#include "tools/backend/backend_server.h"

#include <fmt/format.h>

#include <charconv>
#include <csignal>
#include <optional>

namespace soma::backend {
namespace {

constexpr std::string_view kUsage = R"(soma-backend: Soma's local backend, on 127.0.0.1 only.

Usage: soma-backend --data DIR [--port N] [--content DIR] [--assets DIR] [--fault KIND[:PATH]]

  --data DIR       the database and the signing key; made if missing
  --port N         the port; 0, the default, picks a free one
  --content DIR    what the content tool wrote: packages, documents, media
  --assets DIR     the program's assets: the default remote configuration, more media
  --fault KIND     misbehave for tests: fail (503), stall (no answer) or nonsense (200 that is not JSON),
                   for every request or for the paths that begin with PATH

The first line it prints is its address. E-mails are printed, not sent.
)";

struct Arguments {
    BackendOptions options;
    BackendFault fault = BackendFault::None;
    std::string faultPrefix;
};

std::optional<BackendFault> FaultNamed(std::string_view name) {
    if (name == "fail")
        return BackendFault::Fail;
    if (name == "stall")
        return BackendFault::Stall;
    if (name == "nonsense")
        return BackendFault::Nonsense;
    return std::nullopt;
}

Arguments Parse(int argc, char** argv) {
    Arguments parsed;
    for (int index = 1; index < argc; ++index) {
        const std::string_view flag = argv[index];
        if (index + 1 >= argc)
            throw std::invalid_argument(fmt::format("{} needs a value", flag));
        const std::string_view value = argv[++index];
        if (flag == "--port") {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed.options.port);
            if (error != std::errc() || end != value.data() + value.size() || parsed.options.port < 0 ||
                parsed.options.port > 65535)
                throw std::invalid_argument(fmt::format("'{}' is no port", value));
        } else if (flag == "--data") {
            parsed.options.dataFolder = value;
        } else if (flag == "--content") {
            parsed.options.contentFolder = value;
        } else if (flag == "--assets") {
            parsed.options.assetsFolder = value;
        } else if (flag == "--fault") {
            const std::size_t colon = value.find(':');
            const std::optional<BackendFault> fault = FaultNamed(value.substr(0, colon));
            if (!fault)
                throw std::invalid_argument(fmt::format("'{}' is no fault", value));
            parsed.fault = *fault;
            parsed.faultPrefix = colon == value.npos ? "" : value.substr(colon + 1);
        } else {
            throw std::invalid_argument(fmt::format("unknown argument '{}'", flag));
        }
    }
    if (parsed.options.dataFolder.empty())
        throw std::invalid_argument("--data is needed");
    return parsed;
}

int Serve(Arguments arguments) {
    // The server's threads inherit the mask, so that only this thread takes the signals that stop it.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    BackendServer server(std::move(arguments.options));
    server.SetFault(arguments.fault, arguments.faultPrefix);
    server.Start();
    fmt::print("{}\n", server.Url());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopping, &signal);
    server.Stop();
    return 0;
}

} // namespace
} // namespace soma::backend

int main(int argc, char** argv) {
    using namespace soma::backend;
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        fmt::print("{}", kUsage);
        return 0;
    }
    try {
        return Serve(Parse(argc, argv));
    } catch (const std::invalid_argument& error) {
        fmt::print(stderr, "soma-backend: {}; see --help\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma-backend: {}\n", error.what());
        return 1;
    }
}

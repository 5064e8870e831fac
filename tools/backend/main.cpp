/*
 * Runs the backend as a command-line program: it parses the arguments, starts the server, prints
 * the address and sleeps until a signal asks it to stop. The stop signals are blocked before any
 * other thread exists and are then collected by the main thread, so shutdown is ordinary code and
 * not a signal handler. The end of a watched process is turned into the same signal, which leaves
 * one way to stop. Exceptions travel up to main, which turns them into exit codes.
 */
#include "tools/backend/backend_server.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <optional>
#include <thread>

namespace soma::backend {
namespace {

constexpr std::string_view kUsage = R"(soma-backend: Soma's local backend, on 127.0.0.1 only.

Usage: soma-backend --data DIR [--port N] [--content DIR] [--assets DIR] [--stop-with PID]
                    [--announcement KIND] [--update-fault KIND] [--fault KIND[:PATH]]

  --data DIR       the database and the signing key; made if missing
  --port N         the port; 0, the default, picks a free one
  --content DIR    what the content tool wrote: packages, documents, media
  --assets DIR     the program's assets: the default remote configuration, more media
  --stop-with PID  stop when that process ends, as the program does that ./run starts in its place
  --announcement forced|dismissible
                   the update check announces an update that cannot, or can, be dismissed
  --update-fault digest|signature
                   the installer on offer is named with a wrong digest or a wrong signature
  --fault KIND     misbehave for tests: fail (503), stall (no answer) or nonsense (200 that is not JSON),
                   for every request or for the paths that begin with PATH

The first line it prints is its address. E-mails are printed, not sent.
)";

struct Arguments {
    BackendOptions options;
    BackendFault fault = BackendFault::None;
    std::string faultPrefix;
    std::optional<pid_t> stopWith;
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

template <class Number>
Number ParseNumber(std::string_view text, Number least, Number most) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number within the bounds: "80x" leaves a rest and is refused, and
    // so are an empty text and, for a port, "65536".
    if (error != std::errc() || end != text.data() + text.size() || number < least || number > most)
        throw std::invalid_argument(fmt::format("'{}' is out of range", text));
    return number;
}

// Raises SIGTERM when the process ends, or at once if there is no such process.
void StopWith(pid_t process) {
    std::thread([process] {
        // The descriptor stands for the process itself, not its number, so a later process that is
        // given the same number is not mistaken for it.
        const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
        if (descriptor >= 0) {
            // A process descriptor becomes readable when its process ends. The wait has no time
            // limit and starts again if a signal interrupts it.
            pollfd ended{.fd = descriptor, .events = POLLIN};
            while (poll(&ended, 1, -1) < 0 && errno == EINTR)
                continue;
        }
        // Sent to the whole process, where the signal is blocked, so it stays pending until
        // sigwait in Serve takes it, even if that has not been reached yet.
        kill(getpid(), SIGTERM);
    }).detach();
}

Arguments Parse(int argc, char** argv) {
    Arguments parsed;
    for (int index = 1; index < argc; ++index) {
        const std::string_view flag = argv[index];
        // Every flag takes a value, so the arguments are read in pairs and a flag at the end is an
        // error. What follows a flag is its value even if it begins with dashes; a repeated flag
        // overwrites the earlier one.
        if (index + 1 >= argc)
            throw std::invalid_argument(fmt::format("{} needs a value", flag));
        const std::string_view value = argv[++index];
        if (flag == "--port") {
            parsed.options.port = ParseNumber(value, 0, 65535);
        } else if (flag == "--stop-with") {
            parsed.stopWith = ParseNumber<pid_t>(value, 1, std::numeric_limits<pid_t>::max());
        } else if (flag == "--data") {
            parsed.options.dataFolder = value;
        } else if (flag == "--content") {
            parsed.options.contentFolder = value;
        } else if (flag == "--assets") {
            parsed.options.assetsFolder = value;
        } else if (flag == "--announcement") {
            if (value != "forced" && value != "dismissible")
                throw std::invalid_argument(fmt::format("'{}' is no announcement: forced or dismissible", value));
            parsed.options.announcement = value;
        } else if (flag == "--update-fault") {
            if (value != "digest" && value != "signature")
                throw std::invalid_argument(fmt::format("'{}' is no update fault: digest or signature", value));
            parsed.options.updateFault = value;
        } else if (flag == "--fault") {
            // Split at the first colon: "fail:/media" gives the fault "fail" and the prefix
            // "/media". Without a colon, substr takes the whole value as the name and the prefix
            // stays empty.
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
    // Checked after the loop, so that the flags may come in any order; an empty value counts as
    // missing.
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
    // This has to come before the server and StopWith start their threads: a thread that did not
    // block these signals could receive one, and its default action would end the process without
    // Stop.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    BackendServer server(std::move(arguments.options));
    server.SetFault(arguments.fault, arguments.faultPrefix);
    server.Start();
    if (arguments.stopWith)
        StopWith(*arguments.stopWith);
    // Printed only after Start, because with port 0 the port is not known before the system has
    // picked it.
    fmt::print("{}\n", server.Url());
    // Output to a pipe is buffered, so without the flush a program that waits for the address
    // would not see it.
    std::fflush(stdout);

    int signal = 0;
    // Sleeps until one of the three signals is pending; one that came during the start is taken at
    // once.
    sigwait(&stopping, &signal);
    server.Stop();
    return 0;
}

} // namespace
} // namespace soma::backend

int main(int argc, char** argv) {
    using namespace soma::backend;
    // Help is recognised only as the sole argument; elsewhere Parse takes it for a flag or a
    // value.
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

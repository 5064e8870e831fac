/*
 * Reads the command line into LaunchOptions and a content folder, then builds the engine, binds
 * one of two sets of services and runs the main loop. The exit code is 2 for a bad argument, 1 for
 * an exception that reaches main, and otherwise 0 or what the loop returns.
 */
#include "app/installers.h"
#include "app/viewer_only.h"
#include "engine/engine.h"
#include "services/app_constants.h"

namespace soma {
namespace {

constexpr std::string_view kUsage = R"(Soma, a 3D atlas of the human body.

Usage: soma [--backend URL] [--content FOLDER] [--viewer-only]
       soma --help | --version

  --backend URL      the address of the backend, in place of the one in the configuration
  --content FOLDER   the content that soma-content built, in place of the one of this build
  --viewer-only      only the 3D viewer, on the model last looked at or the whole skeleton
)";

int RunProgram(const LaunchOptions& options, const std::filesystem::path& content) {
    MainLoop::QuitOnSignals();
    // Declared before the engine, which takes it, so that it is destroyed after it.
    SystemClock clock;
    // The content's tables are resources too, after the program's own files.
    Engine engine(clock, {.window = {.title = "Soma"},
                          .background = palette::kLightBackground,
                          .data = DataFolder::OfUser(),
                          .contentFolder = content / "packages",
                          .resourceFolders = {SOMA_ASSETS_DIR, content}});
    // Binding has to be finished before the start below, which takes its services from the same
    // container.
    if (options.viewerOnly)
        InstallViewerOnlyProgram(engine.services, options);
    else
        InstallProgram(engine.services, options);
    // The task is held in a variable so that it lives as long as the loop that drives it.
    const Task<> launch = options.viewerOnly ? StartViewerOnlyProgram(engine.services) : StartProgram(engine.services);
    return engine.loop.Run();
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    using namespace soma;
    LaunchOptions options;
    std::filesystem::path content = SOMA_CONTENT_DIR;
    // Arguments take effect from left to right, so an unknown one before --help still ends with
    // code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            fmt::print("{}", kUsage);
            return 0;
        }
        if (argument == "--version") {
            fmt::print("Soma {}\n", kAppVersion);
            return 0;
        }
        // As the last argument, --backend has no value and falls through to the unknown-argument
        // message; --content does the same.
        if (argument == "--backend" && i + 1 < argc) {
            options.backendUrl = argv[++i];
            // Trailing slashes go before the check, so an address ending in two of them is kept
            // with none. An address of slashes alone becomes empty, which ends the loop.
            while (options.backendUrl->ends_with('/'))
                options.backendUrl->pop_back();
            if (!OriginOf(*options.backendUrl)) {
                fmt::print(stderr, "soma: '{}' is no http or https address\n", *options.backendUrl);
                return 2;
            }
            continue;
        }
        if (argument == "--viewer-only") {
            options.viewerOnly = true;
            continue;
        }
        if (argument == "--content" && i + 1 < argc) {
            // Made absolute here, so a relative folder is resolved against the directory the
            // program was started in.
            content = std::filesystem::absolute(argv[++i]);
            continue;
        }
        fmt::print(stderr, "soma: unknown argument '{}'; see --help\n", argument);
        return 2;
    }
    try {
        return RunProgram(options, content);
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma: {}\n", error.what());
        return 1;
    }
}

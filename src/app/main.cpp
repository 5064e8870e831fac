#include "app/installers.h"
#include "engine/engine.h"
#include "services/app_constants.h"

namespace soma {
namespace {

constexpr std::string_view kUsage = R"(Soma, a 3D atlas of the human body.

Usage: soma [--backend URL]
       soma --help | --version

  --backend URL   the address of the backend, in place of the one in the configuration
)";

int RunProgram(const LaunchOptions& options) {
    MainLoop::QuitOnSignals();
    SystemClock clock;
    Engine engine(clock, {.window = {.title = "Soma"},
                          .background = palette::kLightBackground,
                          .data = DataFolder::OfUser(),
                          .resourceFolders = {SOMA_ASSETS_DIR}});
    InstallProgram(engine.services, options);
    const Task<> launch = StartProgram(engine.services);
    return engine.loop.Run();
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    using namespace soma;
    LaunchOptions options;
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
        if (argument == "--backend" && i + 1 < argc) {
            options.backendUrl = argv[++i];
            while (options.backendUrl->ends_with('/'))
                options.backendUrl->pop_back();
            if (!OriginOf(*options.backendUrl)) {
                fmt::print(stderr, "soma: '{}' is no http or https address\n", *options.backendUrl);
                return 2;
            }
            continue;
        }
        fmt::print(stderr, "soma: unknown argument '{}'; see --help\n", argument);
        return 2;
    }
    try {
        return RunProgram(options);
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma: {}\n", error.what());
        return 1;
    }
}

#include "app/installers.h"
#include "engine/engine.h"
#include "services/app_constants.h"

namespace soma {
namespace {

constexpr std::string_view kUsage = "Soma, a 3D atlas of the human body.\n\nUsage: soma [--help | --version]\n";

int RunProgram() {
    MainLoop::QuitOnSignals();
    SystemClock clock;
    Engine engine(clock, {.window = {.title = "Soma"},
                          .background = palette::kLightBackground,
                          .data = DataFolder::OfUser(),
                          .resourceFolders = {SOMA_ASSETS_DIR}});
    InstallCoreServices(engine.services);
    InstallDataServices(engine.services);
    InstallCatalogues(engine.services);
    engine.services.Start();
    return engine.loop.Run();
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    using namespace soma;
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argument == "--help") {
            fmt::print("{}", kUsage);
        } else if (argument == "--version") {
            fmt::print("Soma {}\n", kAppVersion);
        } else {
            fmt::print(stderr, "soma: unknown argument '{}'; see --help\n", argument);
            return 2;
        }
        return 0;
    }
    try {
        return RunProgram();
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma: {}\n", error.what());
        return 1;
    }
}

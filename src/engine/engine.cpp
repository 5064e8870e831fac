#include "engine/engine.h"

#include "engine/core/console.h"
#include "engine/core/memory.h"
#include "engine/io/files.h"

namespace soma {
namespace {

// Far longer than any save takes, so that a file another run of the program is writing stays.
constexpr std::chrono::minutes kStaleTemporaryAge{10};

} // namespace

Engine::Engine(Clock& clock, const EngineOptions& options)
    : loop(clock),
      data(options.data),
      resources(options.resourceFolders),
      preferences(data.path / "preferences.json"),
      device(data.path, options.keyKeeping),
      network(loop),
      window(loop, input, options.window),
      scene(loop),
      compositor(window, scene, options.background),
      ui(loop, window, resources),
      physics(scene),
      packages(scene, network, options.contentFolder, data.path / "packages") {
    const auto bind = [this](auto&... parts) { (services.BindInstance(parts), ...); };
    bind(loop, data, resources, preferences, device, random, network, input, window, scene, compositor, ui, physics,
         packages);
    // Before the first job starts a worker.
    memory::ConfigureAllocator();
    if (const int removed = files::RemoveStaleTemporaries(data.path, kStaleTemporaryAge))
        LogInfo("Removed {} unfinished files of an earlier run", removed);
    compositor.SetOverlay(&ui);
    input.SetUi(&ui);
    ticking = loop.On(FramePhase::Update, [this] { services.Tick(); });
}

Engine::~Engine() {
    loop.AnnounceQuit();
    services.Dispose();
    loop.AbandonWork();
    scene.Clear();
    // Components may start tasks as they go.
    loop.AbandonWork();
    input.SetUi(nullptr);
    compositor.SetOverlay(nullptr);
}

} // namespace soma

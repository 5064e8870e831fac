#include "engine/engine.h"

#include "engine/core/memory.h"

namespace soma {

Engine::Engine(Clock& clock, const EngineOptions& options)
    : loop(clock),
      data(options.data),
      resources(options.resourceFolders),
      preferences(data.path / "preferences.json"),
      device(data.path),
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

// The frames of the whole scanned body one by one, for a profiler; soma-bench --summary gives the figures.
#include "bench/body_stand.h"

#include <benchmark/benchmark.h>

namespace soma {
namespace {

void ScannedOrbit(benchmark::State& state) {
    BodyStand stand("build/scanned-content");
    stand.LoadBody();
    for ([[maybe_unused]] const auto iteration : state)
        stand.OrbitFrame(10);
    state.counters["triangles"] = static_cast<double>(stand.GetEngine().compositor.Statistics().triangles);
}

// The real loop at its own pace for three seconds with nothing moving.
void ScannedIdle(benchmark::State& state) {
    BodyStand stand("build/scanned-content");
    stand.LoadBody();
    Engine& engine = stand.GetEngine();
    for ([[maybe_unused]] const auto iteration : state) {
        const Connection quit = engine.loop.After(3s, [&engine] { engine.loop.Quit(); });
        engine.loop.Run();
    }
}

BENCHMARK(ScannedIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

} // namespace
} // namespace soma

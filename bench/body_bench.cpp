// The whole program on the scanned body, frame by frame, for a profiler; soma-bench --summary gives the figures.
#include "bench/program_stand.h"

#include <benchmark/benchmark.h>

namespace soma {
namespace {

// The viewer on the whole body, turned by a drag across the middle of the window, a step a frame.
void ScannedOrbit(benchmark::State& state) {
    ProgramStand stand("build/scanned-content");
    stand.OpenFromHome();
    const Vec2 from = Vec2(stand.GetEngine().window.PixelSize()) * Vec2(0.55f, 0.45f);
    stand.Pointer(PointerInput::Kind::Move, from);
    stand.Pointer(PointerInput::Kind::Down, from);
    stand.Frame();
    float step = 0;
    const Seconds processor = ProcessorTime();
    for ([[maybe_unused]] const auto iteration : state) {
        // Back and forth, so that the pointer stays in the window.
        step += 1;
        stand.Pointer(PointerInput::Kind::Move, from + Vec2(400 * std::sin(step * 0.02f), 0));
        stand.Frame();
    }
    // Of every thread, the rasteriser's among them: what the frame costs a machine whose cores are all busy.
    state.counters["processor_ms"] =
        (ProcessorTime() - processor).count() * 1000 / static_cast<double>(state.iterations());
    stand.Pointer(PointerInput::Kind::Up, from);
    stand.Frame();
    state.counters["triangles"] = static_cast<double>(stand.GetEngine().compositor.Statistics().triangles);
}

// The real loop at its own pace for three seconds with the viewer open and nothing moving.
void ScannedIdle(benchmark::State& state) {
    ProgramStand stand("build/scanned-content");
    stand.OpenFromHome();
    stand.IdleFor(1s);
    for ([[maybe_unused]] const auto iteration : state)
        stand.IdleFor(3s);
}

// The whole body opened from home: how long until its first whole picture, and the longest frame meanwhile.
void ScannedLoad(benchmark::State& state) {
    for ([[maybe_unused]] const auto iteration : state) {
        state.PauseTiming();
        ProgramStand stand("build/scanned-content");
        state.ResumeTiming();
        const ModelLoad load = stand.OpenFromHome();
        state.counters["load_s"] = load.seconds.count();
        state.counters["longest_frame_ms"] = std::ranges::max(load.frames).count() * 1000;
        state.counters["peak_mib"] = PeakMebibytes();
    }
}

BENCHMARK(ScannedLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

} // namespace
} // namespace soma

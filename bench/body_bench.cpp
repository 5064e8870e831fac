// The whole program on the scanned body, frame by frame, for a profiler; soma-bench --summary gives the figures.
#include "bench/cue_bench.h"
#include "bench/program_stand.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"
#include "viewer/screen/viewer_view.h"

#include <benchmark/benchmark.h>

namespace soma {
namespace {

enum class Shown { Body, Nothing, XRay };

// The viewer on the whole body, turned by a drag across the middle of the window, a step a frame. Without meshes, what
// is left is the floor under every frame: the interface, composing the window and reading it back. With x-ray, the
// structure in the middle is selected and the isolate tool shows the rest through.
void Orbit(benchmark::State& state, Shown shown) {
    ProgramStand stand("build/scanned-content");
    stand.OpenFromHome();
    if (shown == Shown::XRay) {
        const Vec2 middle = Vec2(stand.GetEngine().window.PixelSize()) * 0.5f;
        stand.Pointer(PointerInput::Kind::Move, middle);
        stand.Pointer(PointerInput::Kind::Down, middle);
        stand.Frame();
        stand.Pointer(PointerInput::Kind::Up, middle);
        stand.FramesFor(2s);
        stand.Click("tool-isolate");
        stand.FramesFor(2s);
        if (!stand.Find("tool-isolate").HasClass(ViewerView::kActiveClass))
            throw std::runtime_error("the isolate tool did not take the selection");
    }
    if (shown == Shown::Nothing)
        for (const auto& entry : stand.GetEngine().scene.Shared<RenderWorld>().renderers)
            if (auto* mesh = dynamic_cast<MeshRenderer*>(entry.second))
                mesh->SetEnabled(false);
    const Vec2 from = Vec2(stand.GetEngine().window.PixelSize()) * Vec2(0.55f, 0.45f);
    stand.Pointer(PointerInput::Kind::Move, from);
    stand.Pointer(PointerInput::Kind::Down, from);
    stand.Frame();
    float step = 0;
    // Until the picture is finished, without the wait for the next frame.
    Seconds work{};
    const Seconds processor = ProcessorTime();
    const Seconds mainThread = ThreadProcessorTime();
    const std::uint64_t repainted = stand.GetEngine().ui.Statistics().repaintedPixels;
    for ([[maybe_unused]] const auto iteration : state) {
        // Back and forth, so that the pointer stays in the window.
        step += 1;
        stand.Pointer(PointerInput::Kind::Move, from + Vec2(400 * std::sin(step * 0.02f), 0));
        work += stand.Frame();
    }
    // The processor time of every thread, the driver's among them, tells the work from the wait for a core.
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = work.count() * 1000 / frames;
    state.counters["process_ms"] = (ProcessorTime() - processor).count() * 1000 / frames;
    state.counters["main_thread_ms"] = (ThreadProcessorTime() - mainThread).count() * 1000 / frames;
    state.counters["repainted_pixels"] =
        static_cast<double>(stand.GetEngine().ui.Statistics().repaintedPixels - repainted) / frames;
    stand.Pointer(PointerInput::Kind::Up, from);
    stand.Frame();
    state.counters["triangles"] = static_cast<double>(stand.GetEngine().compositor.Statistics().triangles);
}

void ScannedOrbit(benchmark::State& state) {
    Orbit(state, Shown::Body);
}

void ScannedXRayOrbit(benchmark::State& state) {
    Orbit(state, Shown::XRay);
}

void ScannedEmptyOrbit(benchmark::State& state) {
    Orbit(state, Shown::Nothing);
}

// Nine cues of a lesson, each for a structure of the whole body: from the cue's time to the frame that drew it.
void ScannedCue(benchmark::State& state) {
    ProgramStand stand("build/scanned-content",
                       [](Container& container) { container.BindValue(BenchLesson()).As<IContentItemSource>(); });
    stand.OpenFromHome();
    for ([[maybe_unused]] const auto iteration : state) {
        const PlayedCues played = PlayCues(stand, 9);
        std::vector<Seconds> delays = played.delays;
        std::ranges::sort(delays);
        state.counters["cue_ms"] = delays[delays.size() / 2].count() * 1000;
        state.counters["slowest_cue_ms"] = delays.back().count() * 1000;
        std::vector<Seconds> processor = played.processor;
        std::ranges::sort(processor);
        state.counters["cue_main_thread_ms"] = processor[processor.size() / 2].count() * 1000;
        std::string each;
        for (std::size_t cue = 0; cue < delays.size(); ++cue)
            each += fmt::format(" {:.1f} ({:.1f}, {:.1f}, {}, {})", played.delays[cue].count() * 1000,
                                played.processor[cue].count() * 1000, played.own[cue].count() * 1000,
                                played.frames[cue], played.triangles[cue]);
        fmt::print(stderr,
                   "soma-bench: the cues in ms (processor, the cue's own run, frames, triangles):{}; the slowest: {}\n",
                   each, played.slowest);
    }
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
        stand.WatchFrames();
        state.ResumeTiming();
        const Seconds processor = ProcessorTime();
        const Seconds mainThread = ThreadProcessorTime();
        const ModelLoad load = stand.OpenFromHome();
        // The work of every thread, the driver's among them, and of the main thread: on a busy machine the clock tells
        // more of the others' work than of this.
        state.counters["process_s"] = (ProcessorTime() - processor).count();
        state.counters["main_thread_s"] = (ThreadProcessorTime() - mainThread).count();
        // Where each frame's time went, for a profile to be read against.
        for (std::size_t frame = 0; frame < load.frames.size(); ++frame)
            fmt::print(stderr, "soma-bench: frame {} of the load, {:.1f} ms from {:.6f} s of the steady clock: {}\n",
                       frame + 1, load.frames[frame].count() * 1000,
                       std::chrono::duration<double>(load.starts[frame].time_since_epoch()).count(),
                       load.described[frame]);
        state.counters["load_s"] = load.seconds.count();
        state.counters["longest_frame_ms"] = std::ranges::max(load.frames).count() * 1000;
        state.counters["peak_mib"] = PeakMebibytes();
    }
}

BENCHMARK(ScannedLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedCue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ScannedOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);
BENCHMARK(ScannedXRayOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);
BENCHMARK(ScannedEmptyOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

} // namespace
} // namespace soma

// The engine under the load of a whole body: 1,000 parts of 4,000 triangles each in a body-sized heap, at 1280 × 800.
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "tests/support/ball.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace soma {
namespace {

// 20 packages of 50 parts make the 1,000 parts.
constexpr int kPackages = 20;
constexpr int kPartsPerPackage = 50;
constexpr Vec3 kChest{0, 0.9f, 0};

// Written once for all benchmarks.
struct BodyFolder {
    // The fixed seed gives the same heap in each run, so that figures can be compared. The path
    // has its initializer below but is set before this body runs.
    BodyFolder() {
        Random random;
        random.Seed(1);
        PackageWriter writer(path);
        for (int package = 0; package < kPackages; ++package) {
            std::vector<PackageWriter::Part> parts;
            for (int part = 0; part < kPartsPerPackage; ++part) {
                // Braces evaluate their values from left to right, so x, y and z take the random
                // numbers in a fixed order. With values from 0 to 1, the centres lie within 0.25
                // of the chest sideways, 0.85 up and down and 0.125 in depth.
                const Vec3 place =
                    kChest + (Vec3{random.Value(), random.Value(), random.Value()} - 0.5f) * Vec3(0.5f, 1.7f, 0.25f);
                parts.push_back({{fmt::format("{} {}", package, part), Ball(place, 0.025f, 32)}, {"body"}});
            }
            writer.AddModel(fmt::format("{}.glb", package), parts);
        }
        writer.WriteCatalogue();
    }
    ~BodyFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path path = std::filesystem::temp_directory_path() / fmt::format("soma-bench-{}", getpid());
};

struct Stand {
    Stand() { camera.Owner().SetPosition(kChest - kForward * 1.9f); }

    static const std::filesystem::path& Folder() {
        // Built at the first call and removed when the process ends, so every Stand reads the same
        // files.
        static const BodyFolder folder;
        return folder.path;
    }

    std::vector<Packages::Asset<Prefab>> Load() {
        const auto load = engine.packages.LoadAllAsync<Prefab>("body");
        // The load moves on through the engine's loop, so frames must run while it is waited for;
        // the wait of up to 5 ms keeps this from spinning.
        while (load.IsRunning()) {
            engine.loop.WaitForPost(5ms);
            engine.loop.RunFrame();
        }
        return load.Result();
    }

    void ShowBody() {
        for (const auto& prefab : Load())
            engine.scene.Clone(prefab->Pattern());
        // Takes the new parts in here, outside the timed loop of the benchmarks.
        engine.loop.RunFrame();
    }

    // The order of these members matters: the engine is built on the clock, and the camera in the
    // engine's scene.
    ManualClock clock;
    Engine engine{clock, {.window = {.offScreen = true}, .data = {Folder() / "data"}, .contentFolder = Folder()}};
    Camera& camera = engine.scene.Create("camera").AddComponent<Camera>();
};

// Until the picture has really been drawn.
void OrbitingFrame(benchmark::State& state) {
    Stand stand;
    stand.ShowBody();
    for ([[maybe_unused]] const auto iteration : state) {
        stand.camera.Owner().RotateAround(kChest, kUp, 1);
        stand.engine.loop.RunFrame();
        stand.engine.compositor.Finish();
    }
    state.counters["triangles"] = static_cast<double>(stand.engine.compositor.Statistics().triangles);
}

void IdleFrame(benchmark::State& state) {
    Stand stand;
    stand.ShowBody();
    for ([[maybe_unused]] const auto iteration : state)
        stand.engine.loop.RunFrame();
}

// The time reported is for all seventeen rays together, cast two pixels apart from x = 620 to 652
// along the middle row of the window.
void SeventeenRays(benchmark::State& state) {
    Stand stand;
    stand.ShowBody();
    for ([[maybe_unused]] const auto iteration : state)
        for (int ray = 0; ray < 17; ++ray)
            benchmark::DoNotOptimize(stand.engine.physics.Raycast(stand.camera.ScreenPointToRay({620 + 2 * ray, 400})));
}

// The stand is built outside the timing, and each turn lets go of the assets it got before the
// next one begins.
void LoadPackages(benchmark::State& state) {
    Stand stand;
    for ([[maybe_unused]] const auto iteration : state)
        benchmark::DoNotOptimize(stand.Load());
}

// Real time, because the loading and drawing are partly done off the main thread, whose processor
// time would leave that out.
BENCHMARK(OrbitingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SeventeenRays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadPackages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace soma

// soma-bench: Google Benchmark's command line, or with --summary the figures of the whole scanned body as `name value`
// lines, each measured in this run.
#include "bench/body_stand.h"
#include "engine/render/plain_draw.h"
#include "home/home_search.h"

#include <benchmark/benchmark.h>

namespace soma {
namespace {

using Wall = std::chrono::steady_clock;

constexpr int kOrbitFrames = 36;
constexpr int kPlainFrames = 8;
constexpr int kModelChanges = 50;
constexpr int kSettledChanges = 5;
constexpr Seconds kIdleSpan = 2s;

double Milliseconds(Seconds time) {
    return time.count() * 1000;
}

// The middle of the times, so that one stall does not decide.
Seconds Median(std::vector<Seconds> times) {
    std::ranges::sort(times);
    return times[times.size() / 2];
}

Seconds Orbit(BodyStand& stand) {
    std::vector<Seconds> times;
    stand.OrbitFrame(10);
    for (int frame = 0; frame < kOrbitFrames; ++frame)
        times.push_back(stand.OrbitFrame(10));
    return Median(times);
}

Seconds PlainLoop(BodyStand& stand) {
    PlainDraw plain;
    plain.Draw(stand.GetEngine().scene, stand.GetCamera());
    std::vector<Seconds> times;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        stand.GetCamera().Owner().RotateAround(stand.Middle(), kUp, 10);
        const Wall::time_point start = Wall::now();
        plain.Draw(stand.GetEngine().scene, stand.GetCamera());
        times.push_back(Wall::now() - start);
    }
    return Median(times);
}

// Every part but one is drawn faint and see-through, as a selection or the x-ray does.
Seconds DimmedOrbit(BodyStand& stand) {
    std::vector<std::pair<MeshRenderer*, Materials>> saved;
    for (SceneObject* part : stand.Parts())
        if (auto* renderer = part->GetComponent<MeshRenderer>()) {
            saved.emplace_back(renderer, renderer->GetMaterials());
            if (saved.size() > 1)
                renderer->SetMaterials(
                    {std::make_shared<Material>("dimmed", Color{0.8f, 0.8f, 0.8f, 0.2f}, Blending::Transparent)});
        }
    const Seconds time = Orbit(stand);
    for (auto& [renderer, materials] : saved)
        renderer->SetMaterials(std::move(materials));
    return time;
}

// From the ray through the middle of the window to the part it hits drawn in the selection's colour.
Seconds Tap(BodyStand& stand) {
    std::vector<Seconds> times;
    for (int tap = 0; tap < 21; ++tap) {
        const Wall::time_point start = Wall::now();
        const Ray ray = stand.GetCamera().ScreenPointToRay({600 + 4 * tap, 400});
        if (const auto hit = stand.GetEngine().physics.Raycast(ray))
            if (auto* renderer = hit->collider->Owner().GetComponentInParent<MeshRenderer>())
                renderer->SetColorOverride(tap % 2 ? std::optional(Color{0.2f, 0.5f, 1, 1}) : std::nullopt);
        times.push_back(Wall::now() - start);
    }
    return Median(times);
}

// Each keystroke of two words, Latin and Russian, against every name of the body.
Seconds Keystrokes(BodyStand& stand) {
    const HomeSearch search = HomeSearch::Load(stand.GetEngine().resources);
    const SearchLabels labels{"Structures", "right", "left"};
    std::vector<Seconds> times;
    for (const std::string_view word : {std::string_view("musculus"), std::string_view("плечевая")}) {
        for (std::size_t length = 1; length <= word.size(); ++length) {
            const Wall::time_point start = Wall::now();
            benchmark::DoNotOptimize(search.Search(word.substr(0, length), labels));
            times.push_back(Wall::now() - start);
        }
    }
    return *std::ranges::max_element(times);
}

// The real loop at its own pace while nothing moves: the share of one core, and whether it drew.
std::pair<double, std::uint64_t> Idle(BodyStand& stand) {
    Engine& engine = stand.GetEngine();
    engine.loop.RunFrame();
    const Connection quit = engine.loop.After(kIdleSpan, [&engine] { engine.loop.Quit(); });
    const std::uint64_t drawn = engine.compositor.Statistics().scenesDrawn;
    const Seconds processor = ProcessorTime();
    const Wall::time_point start = Wall::now();
    engine.loop.Run();
    const Seconds wall = Wall::now() - start;
    return {100 * (ProcessorTime() - processor) / wall, engine.compositor.Statistics().scenesDrawn - drawn};
}

double MemoryGrowth(BodyStand& stand) {
    double settled = 0;
    for (int change = 1; change <= kModelChanges; ++change) {
        stand.ClearBody();
        stand.LoadBody();
        stand.OrbitFrame(5);
        if (change == kSettledChanges)
            settled = ResidentMebibytes();
    }
    return 100 * (ResidentMebibytes() - settled) / settled;
}

int Summary(const std::filesystem::path& content) {
    BodyStand stand(content);
    const Wall::time_point request = Wall::now();
    const std::vector<Seconds> loadFrames = stand.LoadBody();
    const Seconds load = Wall::now() - request;
    const double peak = PeakMebibytes();

    const Seconds frame = Orbit(stand);
    const std::size_t triangles = stand.GetEngine().compositor.Statistics().triangles;
    const Seconds dimmed = DimmedOrbit(stand);
    const Seconds plain = PlainLoop(stand);
    const Seconds tap = Tap(stand);
    const Seconds keystroke = Keystrokes(stand);
    const auto [idle, idleDraws] = Idle(stand);
    const double growth = MemoryGrowth(stand);

    fmt::print("frame_speedup {:.2f}\n", plain / frame);
    fmt::print("effect_frame_ratio {:.2f}\n", dimmed / frame);
    fmt::print("load_seconds {:.3f}\n", load.count());
    fmt::print("longest_load_frame_ms {:.1f}\n", Milliseconds(*std::ranges::max_element(loadFrames)));
    fmt::print("peak_mib {:.0f}\n", peak);
    fmt::print("tap_ms {:.2f}\n", Milliseconds(tap));
    fmt::print("keystroke_ms {:.2f}\n", Milliseconds(keystroke));
    fmt::print("idle_cpu_percent {:.1f}\n", idle);
    fmt::print("memory_growth_percent {:.1f}\n", growth);
    fmt::print(stderr,
               "soma-bench: {} parts; a frame {:.1f} ms with {} triangles, dimmed {:.1f} ms, the plain loop {:.1f} ms; "
               "{} scenes drawn while idle\n",
               stand.Parts().size(), Milliseconds(frame), triangles, Milliseconds(dimmed), Milliseconds(plain),
               idleDraws);
    return 0;
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    std::filesystem::path content = "build/scanned-content";
    bool summary = false;
    for (auto at = arguments.begin() + 1; at != arguments.end();) {
        const std::string_view argument = *at;
        if (argument == "--summary") {
            summary = true;
            at = arguments.erase(at);
        } else if (argument == "--content" && at + 1 != arguments.end()) {
            content = *(at + 1);
            at = arguments.erase(at, at + 2);
        } else {
            ++at;
        }
    }
    if (summary) {
        try {
            return soma::Summary(content);
        } catch (const std::exception& error) {
            fmt::print(stderr, "soma-bench: {}\n", error.what());
            return 1;
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

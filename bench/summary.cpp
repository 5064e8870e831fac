// soma-bench: Google Benchmark's command line, or with --summary the figures of the whole scanned body as `name value`
// lines, each measured in this run.
#include "bench/body_stand.h"
#include "engine/render/plain_draw.h"
#include "home/home_search.h"
#include "tools/content/scanned/scan_archive.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace soma {
namespace {

using Wall = std::chrono::steady_clock;

constexpr int kOrbitFrames = 36;
constexpr int kPlainFrames = 8;
constexpr int kModelChanges = 50;
constexpr int kSettledChanges = 5;
constexpr Seconds kIdleSpan = 2s;
// Longer than the rest before the picture is drawn again with smooth edges.
constexpr Seconds kSettling = 500ms;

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

// What reading the picture back costs, which every measured frame includes.
Seconds Readback(BodyStand& stand) {
    std::vector<Seconds> times;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        const Wall::time_point start = Wall::now();
        benchmark::DoNotOptimize(stand.GetEngine().compositor.Screenshot());
        times.push_back(Wall::now() - start);
    }
    return Median(times);
}

// Every triangle of the archive the content was built from, where it lies; without the archive, the finest level of
// each part.
std::vector<PlainDraw::Item> SourceTriangles(BodyStand& stand, const std::optional<std::filesystem::path>& archive) {
    std::vector<PlainDraw::Item> items;
    if (!archive) {
        fmt::print(stderr, "soma-bench: without --archive the plain loop draws the finest level of each part\n");
        for (SceneObject* part : stand.Parts())
            if (const auto* renderer = part->GetComponent<MeshRenderer>())
                items.push_back({std::shared_ptr<const Mesh>(part->shared_from_this(), &renderer->GetMesh()),
                                 part->LocalToWorld()});
        return items;
    }
    for (const content::ScanMesh& mesh : content::ReadScanArchive(*archive))
        if (!mesh.triangles.empty())
            items.push_back(
                {std::make_shared<Mesh>(content::VerticesOf(mesh), std::vector<MeshLevel>{{mesh.triangles}})});
    return items;
}

// The yardstick, and the triangles it draws.
std::pair<Seconds, std::size_t> PlainLoop(BodyStand& stand, const std::optional<std::filesystem::path>& archive) {
    const std::vector<PlainDraw::Item> items = SourceTriangles(stand, archive);
    PlainDraw plain;
    const std::size_t triangles = plain.Draw(items, stand.GetCamera());
    std::vector<Seconds> times;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        stand.GetCamera().Owner().RotateAround(stand.Middle(), kUp, 10);
        const Wall::time_point start = Wall::now();
        plain.Draw(items, stand.GetCamera());
        times.push_back(Wall::now() - start);
    }
    return {Median(times), triangles};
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

// Runs frames at the loop's own pace for that long, as MainLoop::Run does; that ends for good at its first quit.
void RunFor(Engine& engine, Seconds span) {
    const Wall::time_point end = Wall::now() + std::chrono::duration_cast<Wall::duration>(span);
    while (Wall::now() < end) {
        const Wall::time_point start = Wall::now();
        engine.loop.RunFrame();
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Wall::duration>(Seconds(1.0 / engine.loop.TargetFrameRate())));
    }
}

// Once the picture has come to rest and been drawn with smooth edges, the real loop while nothing moves: the share of
// one core, and the scenes drawn.
std::pair<double, std::uint64_t> Idle(BodyStand& stand) {
    Engine& engine = stand.GetEngine();
    for (int span = 0; span < 20; ++span) {
        const std::uint64_t before = engine.compositor.Statistics().scenesDrawn;
        RunFor(engine, kSettling);
        if (engine.compositor.Statistics().scenesDrawn == before)
            break;
    }
    const std::uint64_t drawn = engine.compositor.Statistics().scenesDrawn;
    const Seconds processor = ProcessorTime();
    const Wall::time_point start = Wall::now();
    RunFor(engine, kIdleSpan);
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

int Summary(const std::filesystem::path& content, const std::optional<std::filesystem::path>& archive) {
    BodyStand stand(content);
    const Wall::time_point request = Wall::now();
    const std::vector<Seconds> loadFrames = stand.LoadBody();
    const Seconds load = Wall::now() - request;
    const double peak = PeakMebibytes();
    std::string lengths;
    for (const Seconds length : loadFrames)
        lengths += fmt::format(" {:.0f}", Milliseconds(length));
    fmt::print(stderr, "soma-bench: the frames of the load, in ms:{}\n", lengths);

    const Seconds frame = Orbit(stand);
    const std::size_t triangles = stand.GetEngine().compositor.Statistics().triangles;
    const Seconds dimmed = DimmedOrbit(stand);
    const Seconds readback = Readback(stand);
    const Seconds tap = Tap(stand);
    const Seconds keystroke = Keystrokes(stand);
    const auto [idle, idleDraws] = Idle(stand);
    const double growth = MemoryGrowth(stand);
    // Last, since the source's triangles take much memory of their own.
    const auto [plain, plainTriangles] = PlainLoop(stand, archive);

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
               "soma-bench: {} parts; a frame {:.1f} ms with {} triangles, dimmed {:.1f} ms, the plain loop {:.1f} ms "
               "with {} triangles; "
               "reading the picture back {:.1f} ms; {} scenes drawn while idle\n",
               stand.Parts().size(), Milliseconds(frame), triangles, Milliseconds(dimmed), Milliseconds(plain),
               plainTriangles, Milliseconds(readback), idleDraws);
    return 0;
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    std::filesystem::path content = "build/scanned-content";
    std::optional<std::filesystem::path> archive;
    bool summary = false;
    for (auto at = arguments.begin() + 1; at != arguments.end();) {
        const std::string_view argument = *at;
        if (argument == "--summary") {
            summary = true;
            at = arguments.erase(at);
        } else if (argument == "--content" && at + 1 != arguments.end()) {
            content = *(at + 1);
            at = arguments.erase(at, at + 2);
        } else if (argument == "--archive" && at + 1 != arguments.end()) {
            archive = *(at + 1);
            at = arguments.erase(at, at + 2);
        } else {
            ++at;
        }
    }
    if (summary) {
        try {
            return soma::Summary(content, archive);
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

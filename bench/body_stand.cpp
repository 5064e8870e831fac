/*
 * Puts every whole-body layer of a built content folder into a running engine and times the
 * frames. The constructor takes the layer labels from the catalogue. LoadBody requests them,
 * clones the prefabs into the scene and calls FrameBody, which aims the camera and sets the middle
 * that OrbitFrame turns about, so OrbitFrame comes after one of these two. Once the body is
 * placed, each timed frame ends with a Screenshot, so its length includes fetching the picture.
 */
#include "bench/body_stand.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace soma {

namespace {

using Wall = std::chrono::steady_clock;

Seconds Since(Wall::time_point start) {
    return std::chrono::duration_cast<Seconds>(Wall::now() - start);
}

std::vector<std::string> LayerLabels(const std::filesystem::path& catalogue) {
    std::ifstream file(catalogue);
    if (!file)
        throw std::runtime_error(fmt::format("there is no content in {}: build it with soma-content --scan",
                                             catalogue.parent_path().parent_path().string()));
    const nlohmann::json json = nlohmann::json::parse(file);
    // The set drops labels that several assets share and sorts the rest, so the layers load in the
    // same order whatever the order in the catalogue.
    std::set<std::string> labels;
    for (const auto& asset : json.at("assets"))
        for (const auto& label : asset.at("labels"))
            if (const std::string text = label.get<std::string>(); text.ends_with("_body"))
                labels.insert(text);
    return {labels.begin(), labels.end()};
}

double StatusMebibytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) / 1024;
    // The kernel gives these fields in kB, so a line of 204800 kB becomes 200. A field that is not
    // there gives 0.
    return 0;
}

} // namespace

BodyStand::BodyStand(std::filesystem::path content)
    : content(std::move(content)),
      data(std::filesystem::temp_directory_path() / fmt::format("soma-bench-data-{}", getpid())),
      engine(clock, {.window = {.size = {1280, 800}, .offScreen = true, .scale = 1.0f},
                     .data = {data},
                     .contentFolder = this->content / "packages",
                     .resourceFolders = {this->content}}),
      camera(engine.scene.Create("camera").AddComponent<Camera>()),
      layers(LayerLabels(this->content / "packages" / "catalogue.json")) {}

BodyStand::~BodyStand() {
    engine.loop.AbandonWork();
    std::filesystem::remove_all(data);
}

std::vector<Seconds> BodyStand::LoadBody() {
    std::vector<Seconds> frames;
    std::vector<Task<std::vector<Packages::Asset<Prefab>>>> loads;
    Task<> initialize = engine.packages.InitializeAsync();
    const auto allDone = [&] { return std::ranges::none_of(loads, [](const auto& load) { return load.IsRunning(); }); };
    const std::uint64_t drawn = engine.compositor.Statistics().scenesDrawn;
    bool placed = false;
    const DrawStatistics& drawing = engine.compositor.Statistics();
    // A reference, read anew at each turn: the loop goes on until the parts are placed, the count
    // of drawn scenes has moved and the picture is complete.
    while (!placed || drawing.scenesDrawn == drawn || !drawing.complete) {
        const Wall::time_point start = Wall::now();
        if (!initialize.IsRunning() && loads.empty())
            for (const std::string& layer : layers)
                loads.push_back(engine.packages.LoadAllAsync<Prefab>(layer));
        if (!loads.empty() && !placed && allDone()) {
            for (const auto& load : loads)
                for (const auto& prefab : load.Result()) {
                    prefabs.push_back(prefab);
                    parts.push_back(&engine.scene.Clone(prefab->Pattern()));
                }
            placed = true;
            FrameBody();
        }
        engine.loop.RunFrame();
        if (placed)
            engine.compositor.Screenshot();

        // Taken before the wait below, so idling for background work does not lengthen a frame.
        frames.push_back(Since(start));
        if (!placed && engine.loop.HasBackgroundWork())
            engine.loop.WaitForPost(1ms);
    }
    return frames;
}

void BodyStand::ClearBody() {
    for (SceneObject* part : parts)
        part->Destroy();
    // The parts go before the assets they were cloned from, and the list is emptied so that it
    // keeps no pointer to a destroyed object.
    parts.clear();
    prefabs.clear();
    engine.loop.RunFrame();
}

void BodyStand::FrameBody() {
    std::optional<Bounds> total;
    for (const auto& entry : engine.scene.Shared<RenderWorld>().renderers)
        Encapsulate(total, entry.second->WorldBounds());
    const Bounds bounds = total.value_or(Bounds{});
    middle = bounds.Center();
    const float height = bounds.Size().y;
    // Only the height is fitted, with a tenth to spare: 1.8 high at a field of view of 60 degrees
    // gives 0.9 / 0.577 * 1.1, about 1.71.
    const float distance = height * 0.5f / std::tan(glm::radians(camera.FieldOfView() * 0.5f)) * 1.1f;
    camera.Owner().SetPosition(middle - kForward * distance);
    camera.Owner().LookAt(middle);
}

Seconds BodyStand::OrbitFrame(float degrees) {
    const Wall::time_point start = Wall::now();
    camera.Owner().RotateAround(middle, kUp, degrees);
    engine.loop.RunFrame();
    engine.compositor.Screenshot();
    return Since(start);
}

double PeakMebibytes() {
    return StatusMebibytes("VmHWM:");
}

double ResidentMebibytes() {
    return StatusMebibytes("VmRSS:");
}

Seconds ProcessorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto time = [](timeval value) { return Seconds(value.tv_sec + value.tv_usec * 1e-6); };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

} // namespace soma

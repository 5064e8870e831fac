/*
 * Runs the whole program off screen against a backend of its own and drives it as a user would,
 * through queued input and frames. The constructor writes the configuration, starts the backend,
 * engine and program, and returns once home can be clicked. Everything then goes through Frame,
 * which times one frame and paces the loop; FramesUntil, FramesFor and Click are built on it.
 * WatchFrames must be called before the phases of a frame can be described, and OpenFromHome
 * expects the home screen on top. Files live in a temporary folder named after the process, which
 * the destructor removes.
 */
#include "bench/program_stand.h"

#include "app/installers.h"
#include "content/model/model_loader.h"
#include "engine/io/files.h"
#include "home/home_view.h"
#include "services/app_constants.h"
#include "services/settings/start_content_key.h"
#include "ui/navigation_service.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/screen/viewer_view.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace soma {

namespace {

using Wall = std::chrono::steady_clock;

// The limits are passed to FramesUntil, which throws when one runs out, so a stuck launch or load
// ends the bench and does not hang it.
constexpr Seconds kLaunchLimit = 120s;
constexpr Seconds kScreenLimit = 30s;
constexpr Seconds kModelLimit = 60s;
// From the press to the release of a person's click.
constexpr Seconds kClick = 100ms;

Seconds Since(Wall::time_point start) {
    return std::chrono::duration_cast<Seconds>(Wall::now() - start);
}

double StatusMebibytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    // The line's number is in kB and stod skips the blanks before it, so 512000 kB gives 500. A
    // field that is not found gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) / 1024;
    return 0;
}

// Every card that the home screen lets the user choose, and no region: the whole body with every layer.
std::string EveryCard() {
    // Cards are joined with commas, the form in which the constructor stores them in the interest
    // preference.
    std::vector<std::string> cards;
    for (const Interest& interest : Interests())
        if (interest.key != "skin" && interest.key != "lymph" && interest.key != "fascia")
            cards.emplace_back(interest.key);
    return text::Join(cards, ",");
}

} // namespace

ProgramStand::ProgramStand(std::filesystem::path content, std::function<void(Container&)> install)
    : content(std::filesystem::absolute(content)),
      folder(std::filesystem::temp_directory_path() / fmt::format("soma-bench-{}", getpid())) {
    // Checked before anything is written or started, so a wrong folder leaves nothing behind.
    if (!std::filesystem::exists(this->content / "packages" / "catalogue.json"))
        throw std::runtime_error(
            fmt::format("there is no content in {}: build it with soma-content --scan", this->content.string()));
    // A user who has seen the announcements: neither the what's-new slides nor the stories stand before home.
    constexpr std::string_view kQuietConfig =
        R"({"label": "bench", "themeMode": "light", "flags": {"stories": true, "whatsNew": true, "quiz": true}})";
    // The same settings go to the program's first resource folder and to the backend, so what it
    // reads locally and what it is served agree.
    files::Replace(folder / "quiet" / "config" / "remote_config.json", kQuietConfig);
    files::Replace(folder / "backend" / "remote_config.json", kQuietConfig);
    backend.emplace(backend::BackendOptions{.dataFolder = folder / "backend",
                                            .contentFolder = this->content,
                                            .assetsFolder = SOMA_ASSETS_DIR,
                                            .print = [](std::string_view) {}});
    backend->Start();
    // Written after the backend has started, since it carries the backend's URL, and before the
    // engine is built on this data folder. The doubled braces are fmt's way to write single ones.
    files::Replace(
        folder / "data" / "config.json",
        fmt::format(R"({{"backendUrl": "{}", "fallbackBackendUrl": "http://127.0.0.1:1"}})", backend->Url()));

    engine.emplace(clock, EngineOptions{.window = {.title = "Soma", .size = {1280, 800}, .offScreen = true, .scale = 1},
                                        .background = palette::kLightBackground,
                                        .data = {folder / "data"},
                                        .contentFolder = this->content / "packages",
                                        .resourceFolders = {folder / "quiet", SOMA_ASSETS_DIR, this->content}});
    // A user who has been through the walkthrough and chose every card and no region.
    Preferences& preferences = engine->preferences;
    // These must be in place before StartProgram, so that the launch finds a user who is already
    // set up.
    preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
    preferences.SetInt(HomeView::kRegionsMigratedPreference, 1);
    preferences.SetString(kSelectionListPreference, "");
    preferences.SetString(kInterestListPreference, EveryCard());
    preferences.Save();

    InstallProgram(engine->services);
    // The caller's bindings come after the program's own and before the launch, so that the
    // program starts with them: the cue bench puts its lesson source in this way.
    if (install)
        install(engine->services);
    launch = StartProgram(engine->services);
    // Remembers how many scenes had been drawn when a model arrived. ModelDrawn waits for a higher
    // count, so a picture from before the load does not pass for the model's.
    loads = Get<IModelLoader>().modelLoaded.Connect([this](const ModelLoadResult&) {
        ++modelsLoaded;
        scenesAtLoad = engine->compositor.Statistics().scenesDrawn;
    });
    FramesUntil([&] { return launch.IsDone(); }, kLaunchLimit, "the launch");
    if (!launch.Succeeded())
        throw std::runtime_error("the launch failed");
    Get<IUserSettings>().Set(&UserSettingsData::viewerHintShown, true);
    // Being on top is not enough: the button must also be uncovered and enabled, or the first
    // click would fail.
    FramesUntil([&] { return TopScreen() == "HomeView" && Reachable(HomeView::kOpenButtonName); }, kScreenLimit,
                "the home screen");
}

ProgramStand::~ProgramStand() {
    // The order matters. The handler uses this stand and its engine, so it goes first; then the
    // engine goes before the backend it talks to, and the folder last, when both are done with it.
    // The error code keeps a failed removal from throwing out of the destructor.
    loads.Disconnect();
    launch = {};
    engine.reset();
    backend.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Gives the work alone, without the sleep that paces the loop. At a target of 60 frames a second a
// frame of 10 ms sleeps for about 6.7 ms more, and one of 20 ms not at all; the lost time is not
// made up later.
Seconds ProgramStand::Frame() {
    const Wall::time_point start = Wall::now();
    frameStart = start;
    frameStartProcessor = ThreadProcessorTime();
    frameStartFaults = ThreadMinorFaults();
    frameStartRepainted = engine->ui.Statistics().repaintedPixels;
    // Compared after the frame: when no window was drawn there is no new picture to wait for.
    const std::uint64_t windows = engine->compositor.Statistics().windowsDrawn;
    engine->loop.RunFrame();
    // Drawing goes on in the graphics driver after the calls return; the frame ends when the picture is finished.
    if (engine->compositor.Statistics().windowsDrawn != windows)
        engine->compositor.Finish();
    const Seconds took = Since(start);
    lastFrame = took;
    // The counters behind these only grow, so the frame's share is the difference from its start.
    lastFrameFaults = ThreadMinorFaults() - frameStartFaults;
    lastFrameRepainted = engine->ui.Statistics().repaintedPixels - frameStartRepainted;
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Wall::duration>(Seconds(1.0 / engine->loop.TargetFrameRate())));
    return took;
}

std::vector<Seconds> ProgramStand::FramesUntil(const std::function<bool()>& condition, Seconds limit,
                                               std::string_view what) {
    std::vector<Seconds> frames;
    const Wall::time_point start = Wall::now();
    // Runs at least one frame, even if the condition already holds. The limit is tested only
    // between frames, so a single long frame may pass it and still succeed.
    do {
        if (Since(start) > limit)
            throw std::runtime_error(fmt::format("{} took longer than {:.0f} s", what, limit.count()));
        frames.push_back(Frame());
    } while (!condition());
    return frames;
}

void ProgramStand::FramesFor(Seconds span) {
    const Wall::time_point end = Wall::now() + std::chrono::duration_cast<Wall::duration>(span);
    while (Wall::now() < end)
        Frame();
}

// Unlike FramesFor, this measures nothing and does not wait for the driver to finish, so the bench
// adds little to the loop's own cost. The figures of the last Frame stay as they were.
void ProgramStand::IdleFor(Seconds span) {
    const Wall::time_point end = Wall::now() + std::chrono::duration_cast<Wall::duration>(span);
    while (Wall::now() < end) {
        const Wall::time_point start = Wall::now();
        engine->loop.RunFrame();
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Wall::duration>(Seconds(1.0 / engine->loop.TargetFrameRate())));
    }
}

void ProgramStand::WatchFrames() {
    watched = true;
    // Drops the earlier handlers, so that calling this again does not stamp each phase twice.
    phaseWatches.Clear();
    for (std::size_t phase = 0; phase < phaseEnds.size(); ++phase)
        phaseWatches += engine->loop.On(static_cast<FramePhase>(phase), [this, phase] {
            phaseEnds[phase] = Wall::now();
            phaseProcessor[phase] = ThreadProcessorTime();
        });
}

// Each phase is given as the span from the previous stamp: stamps 2 ms and 5 ms after the frame's
// start read as input 2.0, update 3.0. The time spent in Finish comes after the last stamp and is
// not among them.
std::string ProgramStand::DescribeLastFrame() const {
    // The names must follow the order of FramePhase, since they are matched by index alone.
    constexpr std::array<std::string_view, std::tuple_size_v<PhaseEnds>> kNames{
        "input", "update", "routines", "late update", "interface", "drawing", "end of frame"};
    std::string text;
    Wall::time_point from = frameStart;
    Seconds fromProcessor = frameStartProcessor;
    for (std::size_t phase = 0; phase < kNames.size(); ++phase) {
        text += fmt::format("{}{} {:.1f} ({:.1f})", text.empty() ? "" : ", ", kNames[phase],
                            std::chrono::duration<double, std::milli>(phaseEnds[phase] - from).count(),
                            (phaseProcessor[phase] - fromProcessor).count() * 1000);
        from = phaseEnds[phase];
        fromProcessor = phaseProcessor[phase];
    }
    return text + fmt::format(" ms (processor), {} page faults, {} pixels of the interface painted", lastFrameFaults,
                              lastFrameRepainted);
}

Seconds ProgramStand::ProcessorTimeToUiPass() const {
    // Needs WatchFrames, whose handler fills in the stamp of the interface phase.
    return phaseProcessor[static_cast<std::size_t>(FramePhase::Ui)] - frameStartProcessor;
}

std::string ProgramStand::TopScreen() {
    const auto& navigation = engine->services.Get<NavigationService>();
    // The top of the stack is at Depth() - 1; an empty stack gives an empty name, which matches no
    // screen.
    return navigation.Depth() ? navigation.At(navigation.Depth() - 1).Descriptor().Name() : std::string();
}

ViewerView* ProgramStand::Viewer() {
    const auto& navigation = engine->services.Get<NavigationService>();
    // Null both when no screen is open and when the top one is not the viewer, so callers can use
    // it as a test.
    return navigation.Depth() ? dynamic_cast<ViewerView*>(&navigation.At(navigation.Depth() - 1).View()) : nullptr;
}

ViewerPresenter* ProgramStand::Presenter() {
    const auto& navigation = engine->services.Get<NavigationService>();
    return navigation.Depth() ? dynamic_cast<ViewerPresenter*>(&navigation.At(navigation.Depth() - 1).Presenter())
                              : nullptr;
}

HomeView* ProgramStand::Home() {
    const auto& navigation = engine->services.Get<NavigationService>();
    return navigation.Depth() ? dynamic_cast<HomeView*>(&navigation.At(navigation.Depth() - 1).View()) : nullptr;
}

bool ProgramStand::ViewerReady() {
    const ViewerView* viewer = Viewer();
    return viewer && viewer->IsShowing() && !viewer->IsBusy();
}

ui::Element* ProgramStand::TryFind(std::string_view name) const {
    const auto documents = engine->ui.Documents();
    // From the last document to the first, so when two visible ones hold the same name the later
    // one is found.
    for (ui::Document* document : documents | std::views::reverse)
        if (document->IsVisible())
            if (ui::Element* found = document->Root().Find(name))
                return found;
    return nullptr;
}

ui::Element& ProgramStand::Find(std::string_view name) const {
    ui::Element* found = TryFind(name);
    if (!found)
        throw std::runtime_error(fmt::format("there is no element \"{}\" in a visible document", name));
    return *found;
}

// Gives the point to click, in window pixels, or nothing if a click there would not arrive at the
// element.
std::optional<Vec2> ProgramStand::TryReach(const ui::Element& element) const {
    const Rect bound = element.WorldBound();
    // Written as a negation so that a bound that is not a number is turned away too.
    if (!element.IsDisplayed() || element.Style().visibility == ui::Visibility::Hidden || !element.IsEnabled() ||
        !(bound.width >= 1 && bound.height >= 1))
        return std::nullopt;
    // Bounds are in interface units: at a scale of 2 a centre of (100, 50) is the pixel (200,
    // 100).
    const Vec2 centre = bound.Center() * engine->ui.Scale();
    const ui::Element* hit = engine->ui.ElementAt(centre);
    // A hit on something inside the element counts, such as the label of a button; a hit on
    // anything else means that it is covered.
    if (!hit || !element.Contains(*hit))
        return std::nullopt;
    return centre;
}

bool ProgramStand::Reachable(std::string_view name) const {
    const ui::Element* element = TryFind(name);
    return element && TryReach(*element);
}

Vec2 ProgramStand::Reach(std::string_view name) const {
    const std::optional<Vec2> place = TryReach(Find(name));
    if (!place)
        throw std::runtime_error(fmt::format("\"{}\" cannot be clicked: hidden, disabled or covered", name));
    return *place;
}

void ProgramStand::Pointer(PointerInput::Kind kind, Vec2 at, MouseButton button) {
    // A slow frame between press and release would turn a click into a long press, so the release
    // is stamped at most 100 ms after the press: pressed at 10.0 s and released at 10.4 s, it
    // reads 10.1 s.
    Seconds time = clock.Now();
    if (kind == PointerInput::Kind::Up && pressedAt)
        time = std::min(time, *pressedAt + kClick);
    // Any event other than a press clears this, so a release that follows a move, as in a drag,
    // keeps its real time.
    pressedAt = kind == PointerInput::Kind::Down ? std::optional(time) : std::nullopt;
    engine->input.Queue(PointerInput{.kind = kind, .position = at, .button = button, .time = time});
}

void ProgramStand::Click(std::string_view name) {
    const Vec2 at = Reach(name);
    Pointer(PointerInput::Kind::Move, at);
    Pointer(PointerInput::Kind::Down, at);
    // Press and release fall in separate frames, so the program handles the press before the
    // release comes.
    Frame();
    Pointer(PointerInput::Kind::Up, at);
    Frame();
}

// Takes one character in UTF-8, which must not be empty. A single ASCII letter also gets its key,
// in either case: c and C are both Key::A + 2, which relies on the letters following one another
// in Key. Anything else goes as an unknown key with its text. The input is only queued; the caller
// runs the frame.
void ProgramStand::Keystroke(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character.front());
    const Key key = character.size() == 1 && std::isalpha(lead)
                        ? static_cast<Key>(static_cast<int>(Key::A) + (std::tolower(lead) - 'a'))
                        : Key::Unknown;
    engine->input.Queue(KeyInput{.key = key, .down = true});
    engine->input.Queue(TextInput{std::string(character)});
    engine->input.Queue(KeyInput{.key = key, .down = false});
}

bool ProgramStand::ModelDrawn(int loadsBefore) {
    const DrawStatistics& drawing = engine->compositor.Statistics();
    // A model must have loaded since the caller's count, the viewer be showing and not busy, and a
    // complete picture be drawn after the load.
    return modelsLoaded > loadsBefore && ViewerReady() && drawing.complete && drawing.scenesDrawn > scenesAtLoad;
}

ModelLoad ProgramStand::OpenFromHome() {
    // Taken before the click, so that a model loaded earlier does not end the wait at once.
    const int before = modelsLoaded;
    const Vec2 at = Reach(HomeView::kOpenButtonName);
    Pointer(PointerInput::Kind::Move, at);
    Pointer(PointerInput::Kind::Down, at);
    Frame();
    // The clock starts at the release, which is what opens the model; the frame of the press is
    // left out.
    const Wall::time_point request = Wall::now();
    Pointer(PointerInput::Kind::Up, at);
    ModelLoad load;
    Seconds longest{};
    load.frames = FramesUntil(
        [&] {
            if (watched) {
                const DrawStatistics& drawn = engine->compositor.Statistics();
                load.described.push_back(
                    fmt::format("{}; {} on top, {} scenes drawn, the latest with {} triangles at {} the size{}",
                                DescribeLastFrame(), TopScreen(), drawn.scenesDrawn, drawn.triangles, drawn.scale,
                                drawn.complete ? "" : ", not yet whole"));
            }
            // The condition runs once after each frame, so starts, and described when watched,
            // line up by index with the frames that FramesUntil returns. Readers of described must
            // have called WatchFrames first.
            load.starts.push_back(frameStart);
            // Noted before the click below, whose two frames overwrite the last frame's figures.
            // Those frames are not listed in frames but do count in seconds.
            if (lastFrame >= longest) {
                longest = lastFrame;
                load.longest = DescribeLastFrame();
            }
            // A model opened before offers its saved view first; restoring it is one more click on the way.
            if (const HomeView* home = Home();
                home && home->IsSavedViewPromptShown() && Reachable("saved-view-restore"))
                Click("saved-view-restore");
            return ModelDrawn(before);
        },
        kModelLimit, "the model");
    load.seconds = Since(request);
    return load;
}

// Starts from the open viewer and ends in it again, with the region's card clicked on the way. It
// waits for home to be clickable, since Click throws on a covered element.
void ProgramStand::RoundTrip(std::string_view region) {
    Click("viewer-back");
    FramesUntil([&] { return TopScreen() == "HomeView" && Reachable(HomeView::kOpenButtonName); }, kScreenLimit,
                "the home screen");
    Click(fmt::format("{}{}", HomeView::kRegionPrefix, region));
    OpenFromHome();
}

// Stands still while the thread sleeps or waits. It is the calling thread's own clock, so a
// difference holds only between two readings on the same thread.
Seconds ThreadProcessorTime() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return Seconds(time.tv_sec + time.tv_nsec * 1e-9);
}

// Faults that the kernel met without reading from disk, counted since the thread began.
long ThreadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The kernel's high-water mark: it does not fall when memory is given back.
double PeakMebibytes() {
    return StatusMebibytes("VmHWM:");
}

double ResidentMebibytes() {
    return StatusMebibytes("VmRSS:");
}

// User and system time of all threads together, so it can outrun the clock on the wall: four
// threads busy for one second add four.
Seconds ProcessorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto time = [](timeval value) { return Seconds(value.tv_sec + value.tv_usec * 1e-6); };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

} // namespace soma

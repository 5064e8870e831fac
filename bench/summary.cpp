// soma-bench: Google Benchmark's command line, or with --summary the figures of the whole scanned body as `name value`
// lines, each measured in this run.
#include "app/installers.h"
#include "app/viewer_only.h"
#include "bench/cue_bench.h"
#include "bench/program_stand.h"
#include "content/library/content_catalogue.h"
#include "content/model/model_loader.h"
#include "content/model/model_scene.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/render/plain_draw.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"
#include "engine/ui/text_field.h"
#include "home/library/library_view.h"
#include "lessons/audio_player.h"
#include "lessons/lesson_scene.h"
#include "model/selection_set.h"
#include "reader/reader/reader_presenter.h"
#include "services/app_constants.h"
#include "services/records/current_model_key.h"
#include "tools/content/scanned/scan_archive.h"
#include "ui/library_args.h"
#include "ui/navigation_service.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/framing/framing_service.h"
#include "viewer/screen/viewer_search_panel.h"
#include "viewer/screen/viewer_view.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <ranges>
#include <thread>

namespace soma {
namespace {

using Wall = std::chrono::steady_clock;

constexpr int kOrbitFrames = 36;
constexpr int kCues = 9;
// Pixels the pointer moves a frame while it turns the body.
constexpr float kOrbitStep = 8;
constexpr int kPlainFrames = 8;
constexpr int kTaps = 21;
constexpr int kModelChanges = 50;
constexpr int kSettledChanges = 6;
constexpr Seconds kIdleSpan = 2s;
// Longer than the rest before the picture is drawn again with smooth edges.
constexpr Seconds kSettling = 500ms;
constexpr Seconds kStepLimit = 30s;
// The region that every other model change adds to the whole body, and takes away again.
constexpr std::string_view kChangedRegion = "trunk";

// Where --pictures has the pictures of each orbit saved: its last moving frame and the still one after it.
std::optional<std::filesystem::path> pictureFolder;

void SavePicture(ProgramStand& stand, std::string_view name) {
    if (pictureFolder)
        files::Replace(*pictureFolder / fmt::format("{}.png", name),
                       EncodePng(stand.GetEngine().compositor.Screenshot()));
}

double Milliseconds(Seconds time) {
    return time.count() * 1000;
}

// The middle of the times, so that one stall does not decide.
Seconds Median(std::vector<Seconds> times) {
    std::ranges::sort(times);
    return times[times.size() / 2];
}

Vec2 WindowSize(ProgramStand& stand) {
    return Vec2(stand.GetEngine().window.PixelSize());
}

// Where nothing of the viewer's user interface lies over the body, so that a drag there turns it.
Vec2 FreePoint(ProgramStand& stand) {
    const Vec2 point = WindowSize(stand) * Vec2(0.55f, 0.45f);
    if (const ui::Element* over = stand.GetEngine().ui.ElementAt(point))
        throw std::runtime_error(fmt::format("the viewer's \"{}\" lies where the body is turned", over->Name()));
    return point;
}

struct OrbitTimes {
    Seconds median{};
    int framesDrawn = 0;
};

// The left button dragged across the body a step a frame, as a person turns it; the first frame of the drag is not
// counted.
OrbitTimes Orbit(ProgramStand& stand, std::string_view picture) {
    const Vec2 from = FreePoint(stand);
    const std::uint64_t drawn = stand.GetEngine().compositor.Statistics().scenesDrawn;
    stand.Pointer(PointerInput::Kind::Move, from);
    stand.Pointer(PointerInput::Kind::Down, from);
    stand.Frame();
    std::vector<Seconds> times;
    for (int frame = 0; frame <= kOrbitFrames; ++frame) {
        stand.Pointer(PointerInput::Kind::Move, from + Vec2(kOrbitStep * static_cast<float>(frame + 1), 0));
        const Seconds time = stand.Frame();
        if (frame > 0)
            times.push_back(time);
    }
    const int framesDrawn = static_cast<int>(stand.GetEngine().compositor.Statistics().scenesDrawn - drawn);
    SavePicture(stand, fmt::format("{}_moving", picture));
    stand.Pointer(PointerInput::Kind::Up, from + Vec2(kOrbitStep * (kOrbitFrames + 1), 0));
    stand.FramesFor(kSettling);
    SavePicture(stand, fmt::format("{}_still", picture));
    return {Median(times), framesDrawn};
}

// What a screenshot costs, which no measured frame includes: the window composed again and read back.
Seconds Readback(ProgramStand& stand) {
    std::vector<Seconds> times;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        const Wall::time_point start = Wall::now();
        benchmark::DoNotOptimize(stand.GetEngine().compositor.Screenshot());
        times.push_back(Wall::now() - start);
    }
    return Median(times);
}

struct Interaction {
    // Each, in milliseconds, in order.
    std::string times;
    Seconds time{};
    // The main thread's own share of it, in the same measure.
    Seconds processor{};
    // Of the slowest.
    std::string breakdown;
    std::size_t mostFrames = 1;
    // Of a tap: from the release to the end of the frame whose picture shows the selection and its sheet.
    Seconds picture{};
};

bool IsWithin(const SceneObject* object, const SceneObject* ancestor) {
    for (; object; object = object->Parent())
        if (object == ancestor)
            return true;
    return false;
}

// A point of the window with no control over it where a tap lands on a structure other than that one, as the camera
// stands now.
Vec2 TapTarget(ProgramStand& stand, const SceneObject* other) {
    const Vec2 size = WindowSize(stand);
    const Camera& camera = stand.Get<Camera>();
    for (float y = 0.3f; y <= 0.7f; y += 0.05f)
        for (float x = 0.35f; x <= 0.65f; x += 0.05f) {
            const Vec2 point = size * Vec2(x, y);
            if (stand.GetEngine().ui.ElementAt(point))
                continue;
            // The camera counts from the bottom of the window.
            const auto hit = stand.GetEngine().physics.Raycast(camera.ScreenPointToRay({point.x, size.y - point.y}),
                                                               Triggers::Ignore);
            if (hit && !IsWithin(&hit->collider->Owner(), other))
                return point;
        }
    throw std::runtime_error("no structure lies free to be tapped in the middle of the window");
}

const SceneObject* FirstSelected(ProgramStand& stand) {
    const auto& selected = stand.Get<ISelectionSet>().Selected();
    return selected.empty() ? nullptr : selected.front().Get();
}

// Taps on another structure each time: from the frame that takes the release to the end of the user interface pass of
// the frame in which the structure is selected and the information sheet filled; and to the end of the first frame
// whose picture shows both, its drawing and reading back included.
Interaction Taps(ProgramStand& stand) {
    stand.WatchFrames();
    const DrawStatistics& drawing = stand.GetEngine().compositor.Statistics();
    std::vector<Seconds> times;
    std::vector<Seconds> processor;
    std::vector<Seconds> pictures;
    Interaction slowest;
    for (int tap = 0; tap < kTaps; ++tap) {
        const SceneObject* before = FirstSelected(stand);
        const Vec2 at = TapTarget(stand, before);
        stand.Pointer(PointerInput::Kind::Move, at);
        stand.Pointer(PointerInput::Kind::Down, at);
        stand.Frame();
        const Wall::time_point start = Wall::now();
        stand.Pointer(PointerInput::Kind::Up, at);
        std::optional<Wall::time_point> laidOut;
        std::uint64_t scenes = drawing.scenesDrawn;
        // Whether a scene was drawn in or after the frame that made the selection.
        bool selectionDrawn = false;
        const std::vector<Seconds> frames = stand.FramesUntil(
            [&] {
                const SceneObject* now = FirstSelected(stand);
                const bool selected = now && now != before;
                selectionDrawn |= selected && std::exchange(scenes, drawing.scenesDrawn) != drawing.scenesDrawn;
                if (!laidOut && selected && stand.Viewer() && stand.Viewer()->HasSheetContent())
                    laidOut = stand.LastUiPass();
                return laidOut && selectionDrawn;
            },
            kStepLimit,
            fmt::format("the selection of tap {} at ({:.0f}, {:.0f}) after '{}'", tap + 1, at.x, at.y,
                        before ? before->Name() : "nothing"));
        times.push_back(std::chrono::duration_cast<Seconds>(*laidOut - start));
        pictures.push_back(std::chrono::duration_cast<Seconds>(stand.LastFrameEnd() - start));
        processor.push_back(stand.ProcessorTimeToUiPass());
        if (pictures.back() >= slowest.picture)
            slowest = {{},
                       times.back(),
                       {},
                       stand.DescribeLastFrame(),
                       std::max(slowest.mostFrames, frames.size()),
                       pictures.back()};
        // A selection may turn the camera toward it; the next target is sought where it comes to rest.
        stand.FramesFor(2 * kSettling);
    }
    slowest.time = Median(times);
    slowest.processor = Median(processor);
    slowest.picture = Median(pictures);
    return slowest;
}

// The orbit again with every mesh left out, which leaves what the interface, composing the window and clearing the
// scene cost: the floor under any frame.
Seconds EmptyOrbit(ProgramStand& stand) {
    std::vector<MeshRenderer*> meshes;
    for (const auto& entry : stand.GetEngine().scene.Shared<RenderWorld>().renderers)
        if (auto* mesh = dynamic_cast<MeshRenderer*>(entry.second))
            meshes.push_back(mesh);
    for (MeshRenderer* mesh : meshes)
        mesh->SetEnabled(false);
    const Seconds time = Orbit(stand, "empty").median;
    for (MeshRenderer* mesh : meshes)
        mesh->SetEnabled(true);
    stand.FramesFor(kSettling);
    return time;
}

// With a structure selected and the rest x-rayed through the isolate tool.
Seconds XRayOrbit(ProgramStand& stand) {
    stand.Click("tool-isolate");
    stand.FramesFor(kSettling);
    if (!stand.Find("tool-isolate").HasClass(ViewerView::kActiveClass))
        throw std::runtime_error("the isolate tool did not take the selection");
    const Seconds time = Orbit(stand, "x-ray").median;
    stand.Click("tool-isolate");
    stand.FramesFor(kSettling);
    return time;
}

// Each keystroke of two words, Latin and Russian, in the viewer's search: from the frame that takes the keystroke to
// the end of its user interface pass, with the rows of the result laid out. The slowest of them.
Interaction Keystrokes(ProgramStand& stand) {
    stand.Click("viewer-search");
    stand.FramesUntil(
        [&] { return stand.Viewer()->IsSearchPanelOpen() && stand.Reachable(ViewerView::kSearchFieldName); },
        kStepLimit, "the viewer's search");
    stand.Click(ViewerView::kSearchFieldName);
    auto& field = dynamic_cast<ui::TextField&>(stand.Find(ViewerView::kSearchFieldName));
    stand.WatchFrames();
    Interaction slowest;
    for (const std::string_view word : {std::string_view("musculus"), std::string_view("плечевая")}) {
        field.SetValue("");
        stand.FramesFor(kSettling);
        std::size_t at = 0;
        while (at < word.size()) {
            const auto lead = static_cast<unsigned char>(word[at]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            stand.Keystroke(word.substr(at, length));
            at += length;
            const Wall::time_point start = Wall::now();
            stand.Frame();
            const Seconds time = std::chrono::duration_cast<Seconds>(stand.LastUiPass() - start);
            if (time >= slowest.time)
                slowest = {std::move(slowest.times), time, slowest.processor, stand.DescribeLastFrame()};
            slowest.times += fmt::format(" {:.1f}", Milliseconds(time));
            slowest.processor = std::max(slowest.processor, stand.ProcessorTimeToUiPass());
        }
        if (field.Value() != word)
            throw std::runtime_error(
                fmt::format("the search field holds \"{}\" after typing \"{}\"", field.Value(), word));
        if (stand.Find(ViewerView::kSearchResultsName).FindAll({.className = ViewerSearchPanel::kRowClass}).empty())
            throw std::runtime_error(fmt::format("the viewer's search found no row for \"{}\"", word));
    }
    stand.Click("viewer-search");
    stand.FramesFor(kSettling);
    return slowest;
}

constexpr std::string_view kColdStartArgument = "--cold-start";
constexpr std::string_view kColdStartLine = "cold-start ";
constexpr Seconds kColdStartLimit = 120s;

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char character : text)
        quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return quoted + "'";
}

bool ViewerShows(Engine& engine) {
    const auto& navigation = engine.services.Get<NavigationService>();
    if (!navigation.Depth())
        return false;
    const auto* viewer = dynamic_cast<const ViewerView*>(&navigation.At(navigation.Depth() - 1).View());
    return viewer && viewer->IsShowing() && !viewer->IsBusy();
}

// In a process of its own, the viewer alone as `soma --viewer-only` starts it, on the model given, off screen at
// 1280 × 800 with the user's data in that home: prints the seconds from the steady clock's reading given, taken just
// before the exec, to the end of the first frame that drew the whole model.
int ColdStartChild(const std::string& key, const std::filesystem::path& content, const std::filesystem::path& home,
                   Wall::rep startTicks) {
    const Wall::time_point start{Wall::duration(startTicks)};
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    SystemClock clock;
    Engine engine(clock, {.window = {.title = "Soma", .size = {1280, 800}, .offScreen = true, .scale = 1},
                          .background = palette::kLightBackground,
                          .data = DataFolder::OfUser(),
                          .contentFolder = content / "packages",
                          .resourceFolders = {SOMA_ASSETS_DIR, content}});
    InstallViewerOnlyProgram(engine.services, {});
    engine.services.Get<ViewerStartupService>().defaultModelKey = key;
    int loads = 0;
    std::uint64_t scenesAtLoad = 0;
    const Connection watch = engine.services.Get<IModelLoader>().modelLoaded.Connect([&](const ModelLoadResult&) {
        ++loads;
        scenesAtLoad = engine.compositor.Statistics().scenesDrawn;
    });
    const Task<> launch = StartViewerOnlyProgram(engine.services);
    const DrawStatistics& drawing = engine.compositor.Statistics();
    while (Wall::now() - start < kColdStartLimit) {
        const Wall::time_point frame = Wall::now();
        engine.loop.RunFrame();
        if (loads > 0 && drawing.complete && drawing.scenesDrawn > scenesAtLoad && ViewerShows(engine)) {
            // Drawing goes on in the driver after the calls return.
            engine.compositor.Finish();
            fmt::print("{}{:.3f}\n", kColdStartLine, Seconds(Wall::now() - start).count());
            std::fflush(stdout);
            return 0;
        }
        std::this_thread::sleep_until(
            frame + std::chrono::duration_cast<Wall::duration>(Seconds(1.0 / engine.loop.TargetFrameRate())));
    }
    fmt::print(stderr, "soma-bench: the viewer on its own showed no model in {:.0f} s\n", kColdStartLimit.count());
    return 1;
}

// This program started again as the viewer alone on the model that the stand shows, over a data folder of its own
// that has only the stand's configuration, so that it meets the same local backend. The viewer alone puts up no launch
// overlay, so there is no fixed hold of one to leave out.
Seconds ColdStart(ProgramStand& stand, const std::filesystem::path& content) {
    const std::filesystem::path home = stand.DataPath().parent_path() / "cold-start";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "soma");
    std::filesystem::copy_file(stand.DataPath() / "config.json", home / "soma" / "config.json");
    const std::string key = stand.Get<ICurrentModelKey>().Key();
    const std::string command = fmt::format(
        "exec {} {} {} {} {} {} 2>/dev/null", Quoted(std::filesystem::read_symlink("/proc/self/exe").string()),
        kColdStartArgument, Quoted(key), Quoted(std::filesystem::absolute(content).string()), Quoted(home.string()),
        Wall::now().time_since_epoch().count());
    const std::unique_ptr<FILE, int (*)(FILE*)> child(popen(command.c_str(), "r"), pclose);
    if (!child)
        throw std::runtime_error("the viewer on its own could not be started");
    std::optional<double> seconds;
    for (std::array<char, 4096> line{}; std::fgets(line.data(), line.size(), child.get());)
        if (const std::string_view text = line.data(); text.starts_with(kColdStartLine))
            seconds = std::stod(std::string(text.substr(kColdStartLine.size())));
    if (!seconds)
        throw std::runtime_error(fmt::format("the viewer on its own did not show '{}'", key));
    return Seconds(*seconds);
}

// A cue for a structure already in the model, each a second after the one before: from the narration's position
// reaching it to the end of the frame that drew the structure shown. The middle of them.
Seconds Cues(ProgramStand& stand) {
    const PlayedCues played = PlayCues(stand, kCues);
    std::string each;
    for (std::size_t cue = 0; cue < played.delays.size(); ++cue)
        each += fmt::format(" {:.1f} ({:.1f}, {:.1f}, {} frame{})", Milliseconds(played.delays[cue]),
                            Milliseconds(played.processor[cue]), Milliseconds(played.own[cue]), played.frames[cue],
                            played.frames[cue] == 1 ? "" : "s");
    fmt::print(stderr,
               "soma-bench: from a cue's time to its structure drawn, in ms (processor, the cue's own run before the "
               "frame):{}; the slowest: {}\n",
               each, played.slowest);
    return Median(played.delays);
}

// The lesson that is opened from its row, and the section that lists it.
constexpr std::string_view kOpenedLesson = "muscle-back";
constexpr std::string_view kOpenedSection = "muscle";

// A lesson opened from its row in the library, through the loading screen, to the end of the frame that drew its first
// cue's structure, with the narration taken to that cue as soon as it is ready, so that what the voice says before it
// does not count. The library's section is shown and settled first.
Seconds LessonOpening(ProgramStand& stand) {
    stand.Get<BenchLesson>().library = &stand.Get<ContentCatalogue>();
    stand.Get<INavigationService>().OpenAsRoot<LibraryView>(LibraryArgs{.key = std::string(kOpenedSection)});
    const auto top = [&]() -> std::pair<ScreenView*, ScreenPresenter*> {
        const auto& navigation = stand.Get<NavigationService>();
        if (navigation.Depth() == 0)
            return {};
        return {&navigation.At(navigation.Depth() - 1).View(), &navigation.At(navigation.Depth() - 1).Presenter()};
    };
    ui::Element* row = nullptr;
    stand.FramesUntil(
        [&] {
            row = nullptr;
            if (auto* library = dynamic_cast<LibraryView*>(top().first))
                for (ui::Element* each : library->Rows())
                    if (const auto* key = std::any_cast<std::string>(&each->userData); key && *key == kOpenedLesson)
                        row = each;
            return row != nullptr;
        },
        kStepLimit, fmt::format("the row of {}", kOpenedLesson));
    stand.FramesFor(kSettling);
    const Vec2 middle = row->WorldBound().Center() * stand.GetEngine().ui.Scale();
    ILessonSceneController& lessons = stand.Get<ILessonSceneController>();
    IAudioPlayer& narration = stand.Get<IAudioPlayer>();
    int shown = 0;
    const Connection counting = lessons.cueShown.Connect([&](const std::optional<std::string>&) { ++shown; });
    stand.Pointer(PointerInput::Kind::Down, middle);
    stand.Frame();
    stand.Pointer(PointerInput::Kind::Up, middle);
    const Wall::time_point start = Wall::now();
    ReaderPresenter* reader = nullptr;
    stand.FramesUntil(
        [&] {
            reader = dynamic_cast<ReaderPresenter*>(top().second);
            return reader && reader->IsNarrationReady() && !reader->Cues().empty();
        },
        kStepLimit, fmt::format("the reader with the narration of {}", kOpenedLesson));
    const Seconds first = Seconds(reader->Cues().front().ms / 1000.0);
    const int before = shown;
    narration.Seek(first);
    narration.Play();
    const std::uint64_t drawn = stand.GetEngine().compositor.Statistics().scenesDrawn;
    stand.FramesUntil([&] { return shown > before && stand.GetEngine().compositor.Statistics().scenesDrawn > drawn; },
                      kStepLimit, fmt::format("the first cue of {}", kOpenedLesson));
    const Seconds took = stand.LastFrameEnd() - start;
    fmt::print(stderr, "soma-bench: '{}' from its row to its first cue ({:.1f} s into the narration): {:.0f} ms\n",
               kOpenedLesson, first.count(), Milliseconds(took));
    narration.Stop();
    return took;
}

// Close views, each of the parts whose names hold one of its words and its side: from the front, looking at their
// middle from as far as holds them all, and from outside the body.
struct CloseView {
    std::string_view name;
    std::vector<std::string_view> words;
    std::string_view side;
};

struct ViewTimes {
    std::string_view name;
    Seconds frame{};
    std::size_t triangles = 0;
};

bool IsOf(const SceneObject& part, const CloseView& view) {
    return text::ContainsIgnoreCase(part.Name(), view.side) &&
           std::ranges::any_of(view.words,
                               [&](std::string_view word) { return text::ContainsIgnoreCase(part.Name(), word); });
}

// An orbit from each of a close-up of the right hand, of the heart, and the whole body from the back: what a frame
// costs follows what is in view.
std::vector<ViewTimes> Views(ProgramStand& stand) {
    const std::vector<CloseView> views{
        {"hand", {"Os metacarpi"}, "(r)"},
        {"heart", {"Atrium dextrum", "Atrium sinistrum", "Ventriculus dexter", "Ventriculus sinister"}, ""},
    };
    // Farther than the trunk is deep, so that the camera stays outside while it turns about the middle.
    constexpr float kNearest = 0.35f;
    ICameraController& rig = stand.Get<ICameraController>();
    const Camera& camera = stand.Get<Camera>();
    rig.ResetView();
    stand.FramesFor(2 * kSettling);
    std::optional<Bounds> body;
    for (const SceneObject* part : stand.Get<IModelScene>().ChildObjects())
        if (part->IsActiveSelf())
            if (const auto* renderer = part->GetComponent<MeshRenderer>())
                Encapsulate(body, renderer->WorldBounds());
    if (!body)
        throw std::runtime_error("the model has no part to look at");
    const Quat front = camera.Owner().Rotation();
    const float spread = std::tan(glm::radians(camera.FieldOfView()) / 2);
    const auto look = [&](const Bounds& bounds, Quat rotation) {
        const float distance = std::max(glm::length(bounds.Extents()) / spread, kNearest);
        const Vec3 middle = bounds.Center();
        rig.SetView({.position = middle - rotation * kForward * distance,
                     .rotation = rotation,
                     .pivot = middle,
                     .immediate = true,
                     .rawPose = true});
        stand.FramesFor(kSettling);
    };
    std::vector<ViewTimes> times;
    for (const CloseView& view : views) {
        std::optional<Bounds> bounds;
        for (const SceneObject* part : stand.Get<IModelScene>().ChildObjects())
            if (part->IsActiveSelf() && IsOf(*part, view))
                if (const auto* renderer = part->GetComponent<MeshRenderer>())
                    Encapsulate(bounds, renderer->WorldBounds());
        if (!bounds)
            throw std::runtime_error(fmt::format("the model has no part of the {}", view.name));
        look(*bounds, front);
        times.push_back(
            {view.name, Orbit(stand, view.name).median, stand.GetEngine().compositor.Statistics().triangles});
    }
    look(*body, AngleAxis(180, kUp) * front);
    times.push_back({"back", Orbit(stand, "back").median, stand.GetEngine().compositor.Statistics().triangles});
    stand.Get<IFramingService>().FrameAll();
    stand.FramesFor(2 * kSettling);
    return times;
}

// Once the picture has come to rest and been drawn with smooth edges, the real loop while nothing moves: the share of
// one core, that of the main thread alone, and the scenes drawn.
struct IdleLoad {
    double percent = 0;
    double mainThreadPercent = 0;
    std::uint64_t scenesDrawn = 0;
};

IdleLoad Idle(ProgramStand& stand) {
    Engine& engine = stand.GetEngine();
    for (int span = 0; span < 20; ++span) {
        const std::uint64_t before = engine.compositor.Statistics().scenesDrawn;
        stand.IdleFor(kSettling);
        if (engine.compositor.Statistics().scenesDrawn == before)
            break;
    }
    const std::uint64_t drawn = engine.compositor.Statistics().scenesDrawn;
    const Seconds processor = ProcessorTime();
    const Seconds mainThread = ThreadProcessorTime();
    const Wall::time_point start = Wall::now();
    stand.IdleFor(kIdleSpan);
    const Seconds wall = Wall::now() - start;
    return {100 * (ProcessorTime() - processor) / wall, 100 * (ThreadProcessorTime() - mainThread) / wall,
            engine.compositor.Statistics().scenesDrawn - drawn};
}

// The files whose mapped pages count most in the resident memory, in MiB, largest first: the libraries' code above
// all, which the system counts in full although other processes share it.
std::string LargestMappedFiles(std::size_t count) {
    std::map<std::string, double> files;
    std::ifstream lines("/proc/self/smaps");
    std::string file;
    // A mapping starts with a line of its range, as in "7f00-7f80 r-xp ...", and its path if it has one; the lines
    // of its figures that follow name each figure first, as in "Rss:".
    const auto isRange = [](std::string_view word) {
        return word.find('-') != std::string_view::npos && std::ranges::all_of(word, [](char c) {
                   return c == '-' || std::isxdigit(static_cast<unsigned char>(c));
               });
    };
    for (std::string line; std::getline(lines, line);) {
        if (isRange(std::string_view(line).substr(0, line.find(' ')))) {
            const std::size_t slash = line.find('/');
            file = slash == std::string::npos ? "" : line.substr(line.find_last_of('/') + 1);
        } else if (!file.empty() && line.starts_with("Rss:")) {
            files[file] += std::stod(line.substr(4)) / 1024;
        }
    }
    std::vector<std::pair<double, std::string>> largest;
    for (const auto& [name, mebibytes] : files)
        largest.emplace_back(mebibytes, name);
    std::ranges::sort(largest, std::greater{});
    std::string text;
    for (const auto& [mebibytes, name] : largest | std::views::take(count))
        text += fmt::format("{}{} {:.0f}", text.empty() ? "" : ", ", name, mebibytes);
    return text;
}

// Where the resident memory lies, in MiB: as the system counts it, and of the heap; and how much the meshes in the
// scene take of it, each counted once.
std::string DescribeMemory(ProgramStand& stand) {
    std::map<std::string, double> status;
    std::ifstream lines("/proc/self/status");
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t colon = line.find(':'); line.ends_with(" kB") && colon != std::string::npos)
            status[line.substr(0, colon)] = std::stod(line.substr(colon + 1)) / 1024;
    std::set<const Mesh*> counted;
    std::size_t meshBytes = 0;
    for (const auto& entry : stand.GetEngine().scene.Shared<RenderWorld>().renderers)
        if (const auto* renderer = dynamic_cast<const MeshRenderer*>(entry.second);
            renderer && counted.insert(&renderer->GetMesh()).second) {
            const Mesh& mesh = renderer->GetMesh();
            meshBytes += mesh.Vertices().size() * sizeof(Vertex);
            for (std::size_t level = 0; level < mesh.Levels().size(); ++level)
                meshBytes += mesh.Levels()[level].indices.Bytes().size() + mesh.Clusters(level).size_bytes();
        }
    const struct mallinfo2 heap = mallinfo2();
    constexpr double kMebibyte = 1 << 20;
    return fmt::format(
        "resident {:.0f} (anonymous {:.0f}, of files {:.0f}: {}); the heap: {:.0f} in use, {:.0f} free, {:.0f} "
        "in blocks mapped on their own; {} meshes {:.0f}",
        status["VmRSS"], status["RssAnon"], status["RssFile"], LargestMappedFiles(3), heap.uordblks / kMebibyte,
        heap.fordblks / kMebibyte, heap.hblkhd / kMebibyte, counted.size(), meshBytes / kMebibyte);
}

// Back to home and into the viewer again, with a region added to the whole body or taken away again each time. Like
// is compared with like: the whole body after an early change and after the last, each once the frames after it have
// let the memory it freed go back.
double MemoryGrowth(ProgramStand& stand) {
    static_assert(kSettledChanges % 2 == 0 && kModelChanges % 2 == 0, "both on the whole body");
    const auto settledResident = [&] {
        stand.FramesFor(kSettling);
        return ResidentMebibytes();
    };
    double settled = 0;
    for (int change = 1; change <= kModelChanges; ++change) {
        stand.RoundTrip(kChangedRegion);
        if (change == kSettledChanges)
            settled = settledResident();
    }
    return 100 * (settledResident() - settled) / settled;
}

// Every triangle of the archive the content was built from, where it lies; without the archive, the finest level of
// each part in the scene.
std::vector<PlainDraw::Item> SourceTriangles(ProgramStand& stand, const std::optional<std::filesystem::path>& archive) {
    std::vector<PlainDraw::Item> items;
    if (!archive) {
        fmt::print(stderr, "soma-bench: without --archive the plain loop draws the finest level of each part\n");
        for (const auto& entry : stand.GetEngine().scene.Shared<RenderWorld>().renderers)
            if (const auto* renderer = dynamic_cast<const MeshRenderer*>(entry.second))
                items.push_back(
                    {std::shared_ptr<const Mesh>(renderer->Owner().shared_from_this(), &renderer->GetMesh()),
                     renderer->Owner().LocalToWorld()});
        return items;
    }
    for (const content::ScanMesh& mesh : content::ReadScanArchive(*archive))
        if (!mesh.triangles.empty())
            items.push_back(
                {std::make_shared<Mesh>(content::VerticesOf(mesh), std::vector<MeshLevel>{{mesh.triangles}})});
    return items;
}

// The yardstick, and the triangles it draws: the viewer's camera turned about the middle of the body.
std::pair<Seconds, std::size_t> PlainLoop(ProgramStand& stand, const std::optional<std::filesystem::path>& archive) {
    const std::vector<PlainDraw::Item> items = SourceTriangles(stand, archive);
    std::optional<Bounds> total;
    for (const auto& entry : stand.GetEngine().scene.Shared<RenderWorld>().renderers)
        Encapsulate(total, entry.second->WorldBounds());
    const Vec3 middle = total.value_or(Bounds{}).Center();
    Camera& camera = stand.Get<Camera>();
    PlainDraw plain;
    const std::size_t triangles = plain.Draw(items, camera);
    std::vector<Seconds> times;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        camera.Owner().RotateAround(middle, kUp, 10);
        const Wall::time_point start = Wall::now();
        plain.Draw(items, camera);
        times.push_back(Wall::now() - start);
    }
    return {Median(times), triangles};
}

int Summary(const std::filesystem::path& content, const std::optional<std::filesystem::path>& archive) {
    ProgramStand stand(content,
                       [](Container& container) { container.BindValue(BenchLesson()).As<IContentItemSource>(); });
    stand.WatchFrames();
    const ModelLoad load = stand.OpenFromHome();
    const double peak = PeakMebibytes();
    fmt::print(stderr, "soma-bench: the peak, {:.0f} MiB, after the load; now {}\n", peak, DescribeMemory(stand));
    std::string lengths;
    for (const Seconds length : load.frames)
        lengths += fmt::format(" {:.0f}", Milliseconds(length));
    fmt::print(stderr, "soma-bench: '{}' opened from home; the frames of its load, in ms:{}; the longest: {}\n",
               stand.Get<ICurrentModelKey>().Key(), lengths, load.longest);

    const OrbitTimes frame = Orbit(stand, "body");
    const std::size_t triangles = stand.GetEngine().compositor.Statistics().triangles;
    const Seconds empty = EmptyOrbit(stand);
    const Seconds readback = Readback(stand);
    const Interaction tap = Taps(stand);
    const OrbitTimes dimmed = Orbit(stand, "dimmed");
    const Seconds xray = XRayOrbit(stand);
    // Last of those that need the selection, which the lesson's end clears.
    const Seconds cue = Cues(stand);
    const Interaction keystroke = Keystrokes(stand);
    const std::vector<ViewTimes> views = Views(stand);
    const IdleLoad idle = Idle(stand);
    const std::size_t parts = stand.Get<IModelScene>().ChildObjects().size();
    const double growth = MemoryGrowth(stand);
    const Seconds coldStart = ColdStart(stand, content);
    // Last, since the source's triangles take much memory of their own.
    const auto [plain, plainTriangles] = PlainLoop(stand, archive);
    // After all that needs the viewer: the library and the reader take its place.
    const Seconds lessonOpening = LessonOpening(stand);

    fmt::print("frame_speedup {:.2f}\n", plain / frame.median);
    fmt::print("frame_ms {:.1f}\n", Milliseconds(frame.median));
    fmt::print("empty_frame_ms {:.1f}\n", Milliseconds(empty));
    fmt::print("effect_frame_ratio {:.2f}\n", std::max(dimmed.median, xray) / frame.median);
    fmt::print("load_seconds {:.3f}\n", load.seconds.count());
    fmt::print("longest_load_frame_ms {:.1f}\n", Milliseconds(*std::ranges::max_element(load.frames)));
    fmt::print("peak_mib {:.0f}\n", peak);
    fmt::print("tap_ms {:.2f}\n", Milliseconds(tap.time));
    fmt::print("tap_to_picture_ms {:.1f}\n", Milliseconds(tap.picture));
    fmt::print("keystroke_ms {:.2f}\n", Milliseconds(keystroke.time));
    fmt::print("cue_ms {:.2f}\n", Milliseconds(cue));
    fmt::print("lesson_open_ms {:.0f}\n", Milliseconds(lessonOpening));
    fmt::print("idle_cpu_percent {:.1f}\n", idle.percent);
    fmt::print("memory_growth_percent {:.1f}\n", growth);
    fmt::print("cold_start_seconds {:.3f}\n", coldStart.count());
    std::string viewed;
    for (const ViewTimes& view : views) {
        fmt::print("{}_frame_ms {:.1f}\n", view.name, Milliseconds(view.frame));
        viewed += fmt::format(", {} {:.1f} ms with {} triangles", view.name, Milliseconds(view.frame), view.triangles);
    }
    fmt::print(stderr,
               "soma-bench: {} parts; an orbiting frame {:.1f} ms with {} triangles ({} of {} frames drew the scene), "
               "dimmed {:.1f} ms, x-ray {:.1f} ms, the plain loop {:.1f} ms with {} triangles; a screenshot "
               "{:.1f} ms; while idle {} scenes drawn, the main thread {:.1f} % of a core\n",
               parts, Milliseconds(frame.median), triangles, frame.framesDrawn, kOrbitFrames + 1,
               Milliseconds(dimmed.median), Milliseconds(xray), Milliseconds(plain), plainTriangles,
               Milliseconds(readback), idle.scenesDrawn, idle.mainThreadPercent);
    fmt::print(stderr,
               "soma-bench: a tap's processor time {:.2f} ms; the slowest tap to its picture, in {} frame(s): {}\n",
               Milliseconds(tap.processor), tap.mostFrames, tap.breakdown);
    fmt::print(stderr, "soma-bench: the viewer on its own puts up no launch overlay, so its start holds for none\n");
    fmt::print(stderr, "soma-bench: an orbiting frame from close views{}\n", viewed);
    fmt::print(stderr,
               "soma-bench: the keystrokes, in ms:{}; the most processor time of one {:.2f} ms; the slowest: {}\n",
               keystroke.times, Milliseconds(keystroke.processor), keystroke.breakdown);
    return 0;
}

} // namespace
} // namespace soma

int main(int argc, char** argv) {
    if (argc == 6 && argv[1] == soma::kColdStartArgument) {
        try {
            return soma::ColdStartChild(argv[2], argv[3], argv[4], std::stoll(argv[5]));
        } catch (const std::exception& error) {
            fmt::print(stderr, "soma-bench: {}\n", error.what());
            return 1;
        }
    }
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
        } else if (argument == "--pictures" && at + 1 != arguments.end()) {
            soma::pictureFolder = *(at + 1);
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

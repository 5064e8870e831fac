// The whole program as its main composes it, off screen at 1280 × 800 on the system's clock, over a temporary data
// folder, with the local backend in this process on loopback: started on the home screen, which composes the whole
// body with every layer, and worked by pointer and keyboard events through the engine's input.
#pragma once

#include "engine/engine.h"
#include "tools/backend/backend_server.h"

namespace soma {

class HomeView;
class ViewerPresenter;
class ViewerView;

// From a request to load a model to the first frame that drew the whole of it.
struct ModelLoad {
    Seconds seconds{};
    std::vector<Seconds> frames;
    // When each frame began, on the steady clock, against which a profile's samples can be split by frame.
    std::vector<std::chrono::steady_clock::time_point> starts;
    // Where the time of the longest frame went, when the frames are watched; and that of each frame, with the screen
    // on top and the scene drawn by its end.
    std::string longest;
    std::vector<std::string> described;
};

class ProgramStand {
public:
    // The content folder is what soma-content built: its packages and tables. The installer binds more, or in place of
    // the program's own bindings, before the services start.
    explicit ProgramStand(std::filesystem::path content, std::function<void(Container&)> install = {});
    ~ProgramStand();

    Engine& GetEngine() { return *engine; }
    template <class T>
    T& Get() {
        return engine->services.Get<T>();
    }

    // One frame of the real loop, paced as MainLoop::Run paces it. Gives how long the frame's work took, until the
    // picture it drew, if any, was finished.
    Seconds Frame();
    // Frames until the condition holds after one, and the length of each; throws once the limit has passed.
    std::vector<Seconds> FramesUntil(const std::function<bool()>& condition, Seconds limit, std::string_view what);
    void FramesFor(Seconds span);
    // Frames at the loop's pace that read no picture back, as the program's own loop runs.
    void IdleFor(Seconds span);

    // When each step of the latest frame ended, from Input to EndOfFrame, once WatchFrames has been called: after
    // every handler of the step that was connected by then. Posted calls and due timers count with Update.
    using PhaseEnds = std::array<std::chrono::steady_clock::time_point, 7>;
    void WatchFrames();
    // The steps of the latest frame and their milliseconds from its start, with the processor time of this thread in
    // each, which tells work from waiting for a core, the pages that this thread touched first in the frame, and the
    // pixels of the interface painted again.
    std::string DescribeLastFrame() const;
    // This thread's processor time from the start of the latest frame to the end of its user interface pass.
    Seconds ProcessorTimeToUiPass() const;
    // When the work of the latest frame ended, its picture finished, before the wait for the next frame.
    std::chrono::steady_clock::time_point LastFrameEnd() const {
        return frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(lastFrame);
    }
    // The end of the latest frame's user interface pass, its layout included.
    std::chrono::steady_clock::time_point LastUiPass() const {
        return phaseEnds[static_cast<std::size_t>(FramePhase::Ui)];
    }

    // The program's data folder: its configuration, settings and preferences.
    std::filesystem::path DataPath() const { return folder / "data"; }

    // The name of the screen on top.
    std::string TopScreen();
    // Of the screen on top, when it is that one; else null.
    ViewerView* Viewer();
    ViewerPresenter* Presenter();
    HomeView* Home();
    // The viewer is on top and showing, with no model load under way.
    bool ViewerReady();

    // The element of that name in a visible document, the topmost first; throws when there is none.
    ui::Element& Find(std::string_view name) const;
    bool Reachable(std::string_view name) const;
    // Where a click on the element lands, in window pixels from the top left; throws when it cannot be reached.
    Vec2 Reach(std::string_view name) const;
    // Queues a pointer event for the next frame. A release straight after its press is stamped no later than a
    // person's click after it, as the window stamps events when they happen, however long the frame that reads them.
    void Pointer(PointerInput::Kind kind, Vec2 at, MouseButton button = MouseButton::Left);
    // Presses and releases on the element, a frame each.
    void Click(std::string_view name);
    // Queues the key and text events of one character.
    void Keystroke(std::string_view character);

    // Clicks the home screen's open button and waits for the viewer with the model loaded and the whole of it drawn,
    // restoring the model's saved view if home offers it. Timed from the release of the button.
    ModelLoad OpenFromHome();
    // Back to home, a region toggled there, and the composed model opened: a model change and a round trip.
    void RoundTrip(std::string_view region);

private:
    ui::Element* TryFind(std::string_view name) const;
    std::optional<Vec2> TryReach(const ui::Element& element) const;
    // A model has been loaded since that count, the viewer shows it, and a whole picture was drawn after the load.
    bool ModelDrawn(int loadsBefore);

    std::filesystem::path content;
    std::filesystem::path folder;
    SystemClock clock;
    std::optional<backend::BackendServer> backend;
    std::optional<Engine> engine;
    Task<> launch;
    // Of a press with no move since.
    std::optional<Seconds> pressedAt;
    int modelsLoaded = 0;
    std::uint64_t scenesAtLoad = 0;
    Connection loads;
    Connections phaseWatches;
    // Since WatchFrames.
    bool watched = false;
    PhaseEnds phaseEnds{};
    std::array<Seconds, std::tuple_size_v<PhaseEnds>> phaseProcessor{};
    std::chrono::steady_clock::time_point frameStart;
    Seconds frameStartProcessor{};
    long frameStartFaults = 0;
    long lastFrameFaults = 0;
    std::uint64_t frameStartRepainted = 0;
    std::uint64_t lastFrameRepainted = 0;
    Seconds lastFrame{};
};

// Of this process, from the kernel: the peak and the present resident set, and the processor time used so far.
double PeakMebibytes();
double ResidentMebibytes();
Seconds ProcessorTime();
// Of the calling thread alone.
Seconds ThreadProcessorTime();
// The page faults of the calling thread so far that found the page in memory, as a first touch does.
long ThreadMinorFaults();

} // namespace soma

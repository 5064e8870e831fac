#pragma once

#include "engine/engine.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"
#include "tests/support/ui/ui_driver.h"
#include "tools/backend/backend_server.h"

namespace soma {

// The whole program as its composition root binds it, off screen, on a clock driven by hand, over a temporary data
// folder, with the local backend in this process on the same clock. The backend outlives restarts of the program.
struct WholeProgramOptions {
    // Whether each run starts the launch, as the program does, or only its services.
    bool launch = true;
    // Whether the program is the viewer on its own, as --viewer-only starts it.
    bool viewerOnly = false;
    // Whether the content is the small test body that tests/data holds, built by the content tool, or no body at all.
    bool testBody = false;
    // Whether the test body has its spoken names, which take the content tool a while longer.
    bool speech = false;
    // A content folder that the content tool built (of the repository's tables, on either body), read where it lies
    // in place of the test body.
    std::filesystem::path builtContent;
    // Whether the remote configuration is the program's own, with its what's-new slides and stories; without, one that
    // announces nothing, so that the launch goes straight to its first screen.
    bool news = false;
    // Whether it has its cross-sections, which do too.
    bool sections = false;
    // Binds more, or in place of the program's own bindings, before the services start.
    std::function<void(Container&)> install;
    // Looked in before the program's assets.
    std::vector<std::filesystem::path> resourceFolders;
};

class WholeProgram {
public:
    explicit WholeProgram(WholeProgramOptions options = {});
    ~WholeProgram();

    // Quits the program, as closing its window does, and starts it again on the same data, changed as the test likes
    // while it was not running.
    void Restart(const std::function<void()>& whileStopped = {});
    // Starts the backend again on its data, on another port, and the program with it.
    void RestartBackend();

    Engine& GetEngine() { return *engine; }
    // The launch of the current run, from the start of its services to the first screen.
    const Task<>& Launch() const { return launch; }
    FrameDriver& Frames() { return *driver; }
    // Clicks and types in the program's window as a person would.
    ui::UiDriver& Ui() { return *uiDriver; }
    template <class T>
    T& Get() {
        return engine->services.Get<T>();
    }
    template <class T>
    T Await(Task<T> task, Seconds limit = 60s) {
        return driver->Await(std::move(task), limit);
    }

    // Fails, stalls or talks nonsense; see BackendServer::SetFault.
    backend::BackendServer& Backend() { return *server; }
    // What the backend printed: the e-mails it would have sent, among them.
    std::string Printed();
    // The four digits of the last e-mail to that address.
    std::string LastCode(std::string_view email);
    // Closes the message pop-up that is showing, if one is, as a person would; false when none was.
    bool CloseShownPopup();

    TemporaryFolder folder;
    // What the content tool writes: the tables, and the packages in a folder below.
    std::filesystem::path contentFolder = folder / "content";
    std::filesystem::path packagesFolder = contentFolder / "packages";
    // Looked in first, when the options leave out the news.
    std::filesystem::path quietFolder = folder / "quiet";
    ManualClock clock;

private:
    void StartProgram();
    void StopProgram();

    std::mutex printedMutex;
    std::string printed;
    std::optional<backend::BackendServer> server;
    std::optional<Engine> engine;
    std::optional<FrameDriver> driver;
    std::optional<ui::UiDriver> uiDriver;
    WholeProgramOptions options;
    Task<> launch;
};

} // namespace soma

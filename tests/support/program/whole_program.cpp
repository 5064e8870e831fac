/*
 * Runs the real program off screen against a real backend on loopback, both on one hand-driven
 * clock. The constructor prepares the content and configuration, then starts the backend and the
 * program. A restart replaces the engine and its drivers but keeps the folders, so saved data
 * carries over. The program is stopped before the backend is replaced or destroyed.
 */
#include "tests/support/program/whole_program.h"

#include "app/installers.h"
#include "app/viewer_only.h"
#include "content/catalogues/content_tables.h"
#include "engine/io/files.h"
#include "tests/support/content/test_body.h"

namespace soma {

WholeProgram::WholeProgram(WholeProgramOptions options) : options(options) {
    // Content built beforehand wins over testBody, which is then not looked at, so several
    // programs can share one build.
    if (!options.builtContent.empty()) {
        contentFolder = options.builtContent;
        packagesFolder = contentFolder / "packages";
    } else if (options.testBody) {
        files::CreateFolders(packagesFolder);
        BuildTestBody(contentFolder, options.speech, options.sections);
    } else {
        // No body: the launch needs only a catalogue to read, and the viewer a table of labels.
        files::CreateFolders(packagesFolder);
        PackageWriter(packagesFolder).WriteCatalogue();
        files::Replace(contentFolder / kLabelTablePath, R"({"entries": []})");
    }
    // Unless a test wants news, the same fixed configuration goes into the resource folder looked
    // in first and into the backend's data folder.
    if (!options.news) {
        constexpr std::string_view kQuietConfig =
            R"({"label": "built-in", "themeMode": "light", "flags": {"stories": true, "whatsNew": true, "quiz": true}})";
        files::Replace(quietFolder / "config" / "remote_config.json", kQuietConfig);
        files::Replace(folder / "backend" / "remote_config.json", kQuietConfig);
    }
    // Also starts the program; the stop it begins with finds nothing running and does nothing.
    RestartBackend();
}

WholeProgram::~WholeProgram() {
    StopProgram();
    server.reset();
}

void WholeProgram::Restart(const std::function<void()>& whileStopped) {
    StopProgram();
    // No engine exists at this point, so the callback can change files on disk but must not use
    // the engine or its drivers.
    if (whileStopped)
        whileStopped();
    StartProgram();
}

void WholeProgram::RestartBackend() {
    StopProgram();
    server.reset();
    server.emplace(backend::BackendOptions{.dataFolder = folder / "backend",
                                           .contentFolder = contentFolder,
                                           .assetsFolder = SourceFolder() / "assets",
                                           .clock = &clock,
                                           .print =
                                               [this](std::string_view text) {
                                                   // The backend can print from its own threads while
                                                   // the test reads, hence the lock here and in
                                                   // Printed.
                                                   const std::scoped_lock lock(printedMutex);
                                                   printed.append(text).push_back('\n');
                                               },
                                           .passwordIterations = 1000});
    server->Start();
    // The new backend may have another address, so the configuration is rewritten before the
    // program starts and reads it.
    files::Replace(folder / "data" / "config.json",
                   fmt::format(R"({{"backendUrl": "{}", "fallbackBackendUrl": "http://127.0.0.1:1"}})", server->Url()));
    StartProgram();
}

std::string WholeProgram::Printed() {
    const std::scoped_lock lock(printedMutex);
    return printed;
}

bool WholeProgram::CloseShownPopup() {
    // Only the first shown close button is clicked, so stacked popups take one call each. False
    // also means that the click failed.
    for (ui::Document* document : engine->ui.Documents())
        if (const ui::Element* close = document->Root().Find("popup-close");
            document->IsVisible() && close && close->IsDisplayed())
            return uiDriver->Click(*close);
    return false;
}

std::string WholeProgram::LastCode(std::string_view email) {
    const std::string text = Printed();
    // The search from the end finds the latest mail to this address. After it, "code: 1234" gives
    // "1234": six characters are skipped and four taken. With no such mail or no code the result
    // is empty.
    const std::size_t mail = text.rfind(fmt::format("E-mail to {}\n", email));
    const std::size_t line = mail == text.npos ? mail : text.find("code: ", mail);
    return line == text.npos ? std::string() : text.substr(line + 6, 4);
}

void WholeProgram::StartProgram() {
    std::vector<std::filesystem::path> resources = options.resourceFolders;
    // Put ahead of the test's own folders, which in turn come before the assets and the built
    // content.
    if (!options.news)
        resources.insert(resources.begin(), quietFolder);
    resources.push_back(SourceFolder() / "assets");
    resources.push_back(contentFolder);
    engine.emplace(clock, EngineOptions{.window = {.title = "Soma", .size = {1280, 800}, .offScreen = true},
                                        .data = {folder / "data"},
                                        .contentFolder = packagesFolder,
                                        .resourceFolders = std::move(resources),
                                        .keyKeeping = Device::KeyKeeping::FileOnly});
    // A new driver begins with empty logs, so a test must read what was logged before it restarts
    // the program.
    driver.emplace(engine->loop, clock);
    uiDriver.emplace(engine->ui,
                     ui::UiDriver::Hooks{.send = [this](InputEvent event) { engine->ui.HandleInput(event); },
                                         .frame = [this] { driver->RunFrames(1); },
                                         .picture = [this] { return engine->compositor.Screenshot(); }});
    // As the program's main composes it.
    if (options.viewerOnly)
        InstallViewerOnlyProgram(engine->services);
    else
        InstallProgram(engine->services);
    // Runs after the program's own installers and before anything starts, so a test's bindings can
    // take the place of the program's.
    if (options.install)
        options.install(engine->services);
    // The launch is only begun here; the test runs frames until it is done. Without it the
    // services start alone and the launch stays empty.
    if (options.launch)
        launch = options.viewerOnly ? StartViewerOnlyProgram(engine->services) : soma::StartProgram(engine->services);
    else
        engine->services.Start();
}

void WholeProgram::StopProgram() {
    // The engine announces the quit as it goes.
    launch = {};
    // Torn down in reverse order of making: the UI driver's hooks use the frame driver and the
    // engine, and the frame driver refers to the engine's loop.
    uiDriver.reset();
    driver.reset();
    engine.reset();
}

} // namespace soma

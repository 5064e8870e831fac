#pragma once

#include "engine/core/container.h"
#include "engine/core/random.h"
#include "engine/io/device.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/net/web_request.h"
#include "engine/packages/packages.h"
#include "engine/physics/colliders.h"
#include "engine/render/compositor.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace soma {

struct EngineOptions {
    WindowOptions window;
    // What the window shows while there is no camera.
    Color background = kWhite;
    DataFolder data;
    // Holds the catalogue of the content packages.
    std::filesystem::path contentFolder;
    std::vector<std::filesystem::path> resourceFolders;
    // Where the key to the user's secrets is kept: tests keep it in the data folder, away from the desktop's.
    Device::KeyKeeping keyKeeping = Device::KeyKeeping::SecretServiceOrFile;
};

// All the state of one run of the program. A process may make another when this one is gone.
class Engine {
public:
    Engine(Clock& clock, const EngineOptions& options);
    // Announces the quit, then takes services, tasks and scene down in an order in which none outlives what it uses.
    ~Engine();

    MainLoop loop;
    DataFolder data;
    Resources resources;
    Preferences preferences;
    Device device;
    Random random;
    Network network;
    Input input;
    Window window;
    Scene scene;
    Compositor compositor;
    // The documents of the user interface, laid over the scene and fed by the input.
    ui::UiSystem ui;
    Physics physics;
    Packages packages;
    // Has the parts above bound already, and is ticked every frame. The application adds its own and starts it.
    Container services;

private:
    Connection ticking;
};

} // namespace soma

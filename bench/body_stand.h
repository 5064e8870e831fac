// The scanned body, every layer of it, in the real engine at 1280 × 800 off screen, on the system's clock.
#pragma once

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

namespace soma {

class BodyStand {
public:
    // The content folder is what soma-content built: its packages and tables.
    explicit BodyStand(std::filesystem::path content);
    ~BodyStand();

    // Each layer's whole-body label in the catalogue.
    const std::vector<std::string>& Layers() const { return layers; }

    // Requests every layer and runs frames until the body is in the scene and drawn whole. Gives the length of each
    // frame.
    std::vector<Seconds> LoadBody();
    // Destroys the parts, and lets go of the assets.
    void ClearBody();
    // The camera looks at the middle of the body from the front, far enough to see all of it.
    void FrameBody();
    // Turns the camera about the body's long axis, and gives how long the frame took until it was drawn.
    Seconds OrbitFrame(float degrees);

    Engine& GetEngine() { return engine; }
    Camera& GetCamera() { return camera; }
    const std::vector<SceneObject*>& Parts() const { return parts; }
    Vec3 Middle() const { return middle; }
    const std::filesystem::path& Content() const { return content; }

private:
    std::filesystem::path content;
    std::filesystem::path data;
    SystemClock clock;
    Engine engine;
    Camera& camera;
    std::vector<std::string> layers;
    std::vector<Packages::Asset<Prefab>> prefabs;
    std::vector<SceneObject*> parts;
    Vec3 middle{};
};

// Of this process, from the kernel: the peak and the present resident set, and the processor time used so far.
double PeakMebibytes();
double ResidentMebibytes();
Seconds ProcessorTime();

} // namespace soma

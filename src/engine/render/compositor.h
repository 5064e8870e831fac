#pragma once

#include "engine/core/color.h"
#include "engine/io/image.h"
#include "engine/render/overlay.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"

namespace soma {

class ScenePainter;

struct DrawStatistics {
    std::uint64_t scenesDrawn = 0;
    std::uint64_t windowsDrawn = 0;
    // Of the latest scene, and the calls that drew its meshes.
    std::size_t triangles = 0;
    std::size_t calls = 0;
    // The pixels of the latest scene drawn again each way: all of the camera's, or where a change at rest showed.
    glm::ivec2 redrawn{0};
    // The size of the latest scene each way against the window's: under 1 while the camera moves.
    float scale = 1;
    // Whether the latest scene showed every mesh in view. Until it does, the scene is drawn again each frame while the
    // rest of its meshes go to the graphics card.
    bool complete = true;
};

// Puts the scene, and the overlay on top of it, in the window. The scene is drawn only when something in it changed,
// and once more with smooth edges when it has come to rest; the window only when either of the two was. While the
// camera moves, the scene is drawn smaller, and as coarse as its pixels allow, and stretched over the window.
class Compositor {
public:
    // The background shows while there is no camera.
    Compositor(Window& window, Scene& scene, Color background);
    ~Compositor();

    void SetOverlay(Overlay* value);
    // What the window shows while there is no camera, as the theme has it.
    void SetBackground(Color color);

    // What the window showed after the latest frame.
    Image Screenshot() const;
    // Waits until the graphics driver has finished what it was given, the latest picture among it.
    void Finish() const;
    const DrawStatistics& Statistics() const { return statistics; }

    // Readies the graphics driver for the first picture of the scene, which it would otherwise be slower to draw: for
    // a frame that has time to spare, as while a model is on its way. The scene is drawn again before it next shows.
    void Prepare();

    // Readies the graphics driver for what it would otherwise learn on the first frame that needs it, at a cost of a
    // frame or more: the moving picture's stretch over the window, the passes of a model's first picture, which took
    // some 7 ms of the frame that copies a model, and a pin's pass. For a moment when nothing shows
    // yet, as when the program starts. The window is composed again before it next shows. Only the first call does
    // anything.
    void PrepareAtStart();

private:
    struct Surfaces;

    void Draw();
    bool UpdateOverlay(const OverlayFrame& frame);
    // Which tiles of the changed area have ink.
    void FindInk(const OverlayFrame& frame, const PixelRect& rect);
    void UpdateTileCorners();
    // Calls meanwhile once while the driver draws, if it draws the scene. A hidden one is drawn only when it changed,
    // and small, as a moving picture.
    bool UpdateScene(const std::function<void()>& meanwhile, bool hidden = false);
    void UpdateHiddenScene(const std::function<void()>& meanwhile);
    void Compose();
    void ComposeInto(unsigned destination) const;

    Window& window;
    Scene& scene;
    Color background;
    Overlay* overlay = nullptr;
    std::unique_ptr<ScenePainter> painter;
    std::unique_ptr<Surfaces> surfaces;
    DrawStatistics statistics;
    bool preparedAtStart = false;
    Connections connections;
};

} // namespace soma

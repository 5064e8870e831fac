#include "engine/render/compositor.h"

#include "engine/render/scene_painter.h"

namespace soma {

namespace {

constexpr Seconds kRestBeforeSmoothing = 150ms;
constexpr int kSmoothSamples = 4;
// While the camera moves, the scene is drawn this much smaller each way and stretched over the window: the rasteriser
// has a quarter of the pixels to fill and the meshes may be coarser. A moving picture shows no less to the eye, and
// the still one after it has every pixel and smooth edges.
constexpr float kMovingScale = 0.5f;

// One triangle that covers the window.
constexpr const char* kOverlayVertexShader = R"(
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3 : -1, gl_VertexID == 2 ? 3 : -1, 0, 1);
})";

constexpr const char* kOverlayFragmentShader = R"(
uniform sampler2D picture;
layout(origin_upper_left) in vec4 gl_FragCoord;
out vec4 result;
void main() {
    result = texelFetch(picture, ivec2(gl_FragCoord.xy), 0);
})";

// Where the camera stands and how wide it sees: what changes when it moves. A change of its rectangle is not a move.
struct CameraPose {
    Mat4 view{1};
    float fieldOfView = 0;

    bool operator==(const CameraPose&) const = default;
};

std::optional<CameraPose> PoseOf(const RenderWorld& world) {
    if (world.cameras.empty())
        return std::nullopt;
    const Camera& camera = *world.cameras.begin()->second;
    return CameraPose{camera.ViewMatrix(), camera.FieldOfView()};
}

// Differs from its last value when the picture would: the counters only rise, and swapping a material raises the first.
std::pair<std::uint64_t, std::uint64_t> RevisionOf(const RenderWorld& world) {
    return {world.revision, Material::ChangesOfAll()};
}

} // namespace

// All that depends on the size of the window, and what it holds at present.
struct Compositor::Surfaces {
    glm::ivec2 size;
    gl::Target scene{size, 0, true};
    gl::Target smoothScene{size, kSmoothSamples};
    gl::Target movingScene{glm::max(glm::ivec2(glm::round(Vec2(size) * kMovingScale)), 1), 0, true};
    gl::Target composed{size, 0};
    gl::Name overlayProgram = gl::LinkProgram(kOverlayVertexShader, kOverlayFragmentShader);
    gl::Name emptyLayout = gl::Generate(glGenVertexArrays, glDeleteVertexArrays);
    std::optional<gl::Name> overlay;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> revision;
    std::optional<CameraPose> pose;
    bool movedLastFrame = false;
    // When the scene was last drawn, unless that was with smooth edges.
    std::optional<Seconds> roughSince;
    bool stale = true;
};

Compositor::Compositor(Window& window, Scene& scene, Color background)
    : window(window), scene(scene), background(background), painter(std::make_unique<ScenePainter>()) {
    const auto followWindow = [this] {
        const glm::ivec2 size = glm::max(this->window.PixelSize(), 1);
        this->scene.Shared<RenderWorld>().screenSize = size;
        if (!surfaces || surfaces->size != size)
            surfaces = std::make_unique<Surfaces>(size);
    };
    followWindow();
    connections += scene.Loop().On(FramePhase::Input, followWindow);
    connections += scene.Loop().On(FramePhase::Draw, [this] { Draw(); });
    connections += window.exposed.Connect([this] { surfaces->stale = true; });
}

Compositor::~Compositor() = default;

void Compositor::SetOverlay(Overlay* value) {
    overlay = value;
    surfaces->overlay.reset();
    surfaces->stale = true;
}

Image Compositor::Screenshot() const {
    Image image(surfaces->size.x, surfaces->size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surfaces->composed.framebuffer);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(&image.At(0, y), &image.At(0, y) + image.width, &image.At(0, image.height - 1 - y));
    return image;
}

void Compositor::Draw() {
    if (scene.Loop().IsPaused())
        return;
    const OverlayFrame frame = overlay ? overlay->Paint() : OverlayFrame();
    surfaces->stale |= UpdateOverlay(frame);
    surfaces->stale |= !frame.hidesScene && UpdateScene();
    if (std::exchange(surfaces->stale, false))
        Compose();
}

bool Compositor::UpdateOverlay(const OverlayFrame& frame) {
    if (!frame.pixels || frame.size != surfaces->size)
        return false;
    const std::vector<PixelRect> changed =
        surfaces->overlay ? frame.changed : std::vector{PixelRect{0, 0, frame.size.x, frame.size.y}};
    if (!surfaces->overlay)
        surfaces->overlay = gl::CreateTexture(frame.size, nullptr, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, *surfaces->overlay);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.size.x);
    for (const PixelRect& rect : changed)
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        frame.pixels + rect.y * frame.size.x + rect.x);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return !changed.empty();
}

void Compositor::SetBackground(Color color) {
    if (std::exchange(background, color) != color && surfaces)
        surfaces->revision.reset();
}

bool Compositor::UpdateScene() {
    const RenderWorld& world = scene.Shared<RenderWorld>();
    const Seconds now = scene.Loop().GetClock().Now();
    const auto revision = RevisionOf(world);
    const bool changed = std::exchange(surfaces->revision, revision) != revision;
    // A camera that jumps once is drawn whole; one that moves frame after frame is moving.
    const std::optional<CameraPose> pose = PoseOf(world);
    const bool moved = std::exchange(surfaces->pose, pose) != pose;
    const bool moving = moved && std::exchange(surfaces->movedLastFrame, moved);
    surfaces->movedLastFrame = moved;
    if (!changed && !(surfaces->roughSince && now - *surfaces->roughSince >= kRestBeforeSmoothing))
        return false;

    const gl::Target& target = moving ? surfaces->movingScene : changed ? surfaces->scene : surfaces->smoothScene;
    const PaintResult painted = painter->Paint(world, background, target, moving ? kMovingScale : 1);
    statistics.triangles = painted.triangles;
    statistics.scale = moving ? kMovingScale : 1;
    statistics.complete = painted.complete;
    if (!painted.complete)
        surfaces->revision.reset();
    if (moving)
        surfaces->movingScene.StretchTo(surfaces->scene.framebuffer, surfaces->size);
    else if (!changed)
        surfaces->smoothScene.CopyTo(surfaces->scene.framebuffer);
    surfaces->roughSince = changed ? std::optional(now) : std::nullopt;
    ++statistics.scenesDrawn;
    return true;
}

void Compositor::Compose() {
    surfaces->scene.CopyTo(surfaces->composed.framebuffer);
    if (surfaces->overlay) {
        glViewport(0, 0, surfaces->size.x, surfaces->size.y);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(surfaces->overlayProgram);
        glBindTexture(GL_TEXTURE_2D, *surfaces->overlay);
        glBindVertexArray(surfaces->emptyLayout);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    surfaces->composed.CopyTo(0);
    window.Present();
    ++statistics.windowsDrawn;
}

} // namespace soma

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

// The overlay is laid over the scene only where it has something to show: in tiles of this many pixels each way, those
// with a pixel that is not wholly clear. Over the viewer, most of the window is clear.
constexpr int kTile = 64;

// The corners of the inked tiles, in the window's clip space.
constexpr const char* kOverlayVertexShader = R"(
layout(location = 0) in vec2 corner;
void main() {
    gl_Position = vec4(corner, 0, 1);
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

const Camera* CameraOf(const RenderWorld& world) {
    return world.cameras.empty() ? nullptr : world.cameras.begin()->second;
}

std::optional<CameraPose> PoseOf(const Camera* camera) {
    if (!camera)
        return std::nullopt;
    return CameraPose{camera->ViewMatrix(), camera->FieldOfView()};
}

// Differs from its last value when the picture would: the counters only rise, and swapping a material raises the first.
std::pair<std::uint64_t, std::uint64_t> RevisionOf(const RenderWorld& world) {
    return {world.revision, Material::ChangesOfAll()};
}

} // namespace

// All that depends on the size of the window, and what it holds at present.
struct Compositor::Surfaces {
    // The pictures other than the scene's own are made when first drawn into: a model is opened while nothing moves,
    // and its load is when the process holds most, so the smooth picture's samples (eight times the memory of the
    // window's picture) come only once that has passed; a screenshot's picture only in a program that takes one.
    const gl::Target& SmoothScene() { return Made(smoothScene, size, kSmoothSamples); }
    const gl::Target& MovingScene() {
        return Made(movingScene, glm::max(glm::ivec2(glm::round(Vec2(size) * kMovingScale)), 1), 0, true);
    }
    const gl::Target& Composed() { return Made(composed, size, 0); }

    static const gl::Target& Made(std::optional<gl::Target>& target, glm::ivec2 targetSize, int samples,
                                  bool withIds = false) {
        if (!target)
            target.emplace(targetSize, samples, withIds);
        return *target;
    }

    glm::ivec2 size;
    gl::Target scene{size, 0, true};
    std::optional<gl::Target> smoothScene;
    std::optional<gl::Target> movingScene;
    // What a screenshot reads: the window's picture composed again.
    std::optional<gl::Target> composed;
    gl::Name overlayProgram = gl::LinkProgram(kOverlayVertexShader, kOverlayFragmentShader);
    gl::Name tileLayout = gl::Generate(glGenVertexArrays, glDeleteVertexArrays);
    gl::Name tileCorners = gl::Generate(glGenBuffers, glDeleteBuffers);
    std::optional<gl::Name> overlay;
    // Whether each tile of the overlay, row by row from the top, has a pixel that is not clear.
    glm::ivec2 tiles = (size + kTile - 1) / kTile;
    std::vector<bool> inked = std::vector<bool>(static_cast<std::size_t>(tiles.x) * tiles.y);
    // The vertices in tileCorners: two triangles a run of inked tiles in a row.
    GLsizei tileVertices = 0;
    bool inkChanged = false;
    // The latest scene was drawn smaller, while the camera moved, and is stretched over the window as it is composed.
    bool sceneMoving = false;
    // The scene's own picture is the latest one drawn, or a copy of it.
    bool holdsLatest = false;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> revision;
    std::optional<CameraPose> pose;
    bool movedLastFrame = false;
    // The overlay hid the scene in the latest frame.
    bool hidden = false;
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
    // The window is composed without a picture of its own to read, which only a screenshot needs.
    const GLuint composed = surfaces->Composed().framebuffer;
    ComposeInto(composed);
    Image image(surfaces->size.x, surfaces->size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, composed);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(&image.At(0, y), &image.At(0, y) + image.width, &image.At(0, image.height - 1 - y));
    return image;
}

void Compositor::Prepare() {
    painter->Prepare(surfaces->scene);
    surfaces->holdsLatest = false;
    // What the driver was readied with is not a picture: the scene is drawn again before the window is next composed.
    surfaces->revision.reset();
}

void Compositor::PrepareAtStart() {
    if (std::exchange(preparedAtStart, true))
        return;
    // Into the window, whose format is what the driver compiles for; the window is composed whole before it shows.
    surfaces->MovingScene().StretchTo(0, surfaces->size);
    surfaces->stale = true;
    painter->Prepare(surfaces->scene);
    painter->PrepareFlat(surfaces->scene);
    surfaces->holdsLatest = false;
    surfaces->revision.reset();
}

void Compositor::Finish() const {
    glFinish();
}

void Compositor::Draw() {
    if (scene.Loop().IsPaused())
        return;
    // The overlay is painted while the driver fills the scene's pixels, which it does on threads of its own.
    std::optional<OverlayFrame> frame;
    const auto paintOverlay = [&] {
        if (!frame)
            frame = overlay ? overlay->Paint() : OverlayFrame();
    };
    // Under an overlay that hides it, the scene does not show: what changed in it goes to the graphics card a share a
    // frame, and once it is all there it is drawn once, small, into a picture that the overlay covers. After a model's
    // load, the picture that shows when the overlay goes is the first of the camera's flight to it, drawn small as
    // well: it then finds its meshes on the card, the driver's memory at hand and what is hidden known.
    const bool hidden = overlay && overlay->HidesScene();
    bool sceneChanged = !hidden && UpdateScene(paintOverlay);
    if (hidden)
        UpdateHiddenScene(paintOverlay);
    // What the overlay hid shows again.
    sceneChanged |= std::exchange(surfaces->hidden, hidden) && !hidden;
    paintOverlay();
    surfaces->stale |= UpdateOverlay(*frame);
    surfaces->stale |= sceneChanged;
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
    for (const PixelRect& rect : changed)
        FindInk(frame, rect);
    return !changed.empty();
}

void Compositor::FindInk(const OverlayFrame& frame, const PixelRect& rect) {
    Surfaces& at = *surfaces;
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const glm::ivec2 first = glm::max(glm::ivec2(rect.x, rect.y), 0) / kTile;
    const glm::ivec2 last = glm::min((glm::ivec2(rect.x + rect.width, rect.y + rect.height) - 1) / kTile, at.tiles - 1);
    for (int row = first.y; row <= last.y; ++row)
        for (int column = first.x; column <= last.x; ++column) {
            const glm::ivec2 corner = glm::ivec2(column, row) * kTile;
            const glm::ivec2 end = glm::min(corner + kTile, frame.size);
            bool ink = false;
            for (int y = corner.y; y < end.y && !ink; ++y) {
                const std::uint32_t* line = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.size.x;
                ink = std::any_of(line + corner.x, line + end.x, [](std::uint32_t pixel) { return pixel != 0; });
            }
            const std::size_t index = static_cast<std::size_t>(row) * at.tiles.x + column;
            if (at.inked[index] != ink) {
                at.inked[index] = ink;
                at.inkChanged = true;
            }
        }
}

void Compositor::UpdateTileCorners() {
    Surfaces& at = *surfaces;
    if (!std::exchange(at.inkChanged, false))
        return;
    std::vector<Vec2> corners;
    const Vec2 toClip = 2.0f / Vec2(at.size);
    const auto clip = [&](int x, int y) {
        return Vec2(static_cast<float>(std::min(x, at.size.x)) * toClip.x - 1,
                    1 - static_cast<float>(std::min(y, at.size.y)) * toClip.y);
    };
    for (int row = 0; row < at.tiles.y; ++row)
        for (int column = 0; column < at.tiles.x;) {
            if (!at.inked[static_cast<std::size_t>(row) * at.tiles.x + column]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < at.tiles.x && at.inked[static_cast<std::size_t>(row) * at.tiles.x + column])
                ++column;
            const Vec2 topLeft = clip(start * kTile, row * kTile);
            const Vec2 bottomRight = clip(column * kTile, (row + 1) * kTile);
            const Vec2 topRight{bottomRight.x, topLeft.y};
            const Vec2 bottomLeft{topLeft.x, bottomRight.y};
            corners.insert(corners.end(), {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight});
        }
    at.tileVertices = static_cast<GLsizei>(corners.size());
    glBindVertexArray(at.tileLayout);
    glBindBuffer(GL_ARRAY_BUFFER, at.tileCorners);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vec2)), corners.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Compositor::SetBackground(Color color) {
    if (std::exchange(background, color) != color && surfaces)
        surfaces->revision.reset();
}

void Compositor::UpdateHiddenScene(const std::function<void()>& meanwhile) {
    const RenderWorld& world = scene.Shared<RenderWorld>();
    if (surfaces->revision != RevisionOf(world) && !painter->Stage(world, kMovingScale))
        UpdateScene(meanwhile, true);
    // The rest before smooth edges counts from when the scene shows.
    if (surfaces->roughSince)
        surfaces->roughSince = scene.Loop().GetClock().Now();
}

bool Compositor::UpdateScene(const std::function<void()>& meanwhile, bool hidden) {
    const RenderWorld& world = scene.Shared<RenderWorld>();
    const Seconds now = scene.Loop().GetClock().Now();
    const auto revision = RevisionOf(world);
    const bool changed = std::exchange(surfaces->revision, revision) != revision;
    // A camera that jumps once is drawn whole; one that moves frame after frame is moving, and so is one on its way,
    // from the first frame of its flight: a change that starts one, as a lesson's cue does, is drawn small at once.
    // The picture at rest is drawn whole, whatever the camera says of itself.
    const Camera* camera = CameraOf(world);
    const std::optional<CameraPose> pose = PoseOf(camera);
    const bool moved = std::exchange(surfaces->pose, pose) != pose;
    const bool moving = changed && (hidden || (moved && surfaces->movedLastFrame) || (camera && camera->InMotion()));
    surfaces->movedLastFrame = moved;
    if (!changed && (hidden || !(surfaces->roughSince && now - *surfaces->roughSince >= kRestBeforeSmoothing)))
        return false;

    const gl::Target& target = moving ? surfaces->MovingScene() : changed ? surfaces->scene : surfaces->SmoothScene();
    // A change at rest is drawn over the still picture before it, only where it shows.
    const PaintResult painted = painter->Paint(world, background, target, moving ? kMovingScale : 1, meanwhile,
                                               !moving && changed && surfaces->holdsLatest);
    statistics.triangles = painted.triangles;
    statistics.calls = painted.calls;
    statistics.redrawn = painted.redrawn;
    statistics.scale = moving ? kMovingScale : 1;
    statistics.complete = painted.complete;
    if (!painted.complete)
        surfaces->revision.reset();
    // The moving picture stays small until it is composed; the smooth one is resolved once, for every composing.
    surfaces->sceneMoving = moving;
    if (!moving && !changed)
        surfaces->smoothScene->CopyTo(surfaces->scene.framebuffer);
    surfaces->holdsLatest = !moving;
    // Without a camera or anything to draw the picture is the background alone, which has no edges to smooth: so the
    // viewer that waits for its model draws no smooth picture before the model's load has passed.
    surfaces->roughSince = changed && pose && !world.renderers.empty() ? std::optional(now) : std::nullopt;
    ++statistics.scenesDrawn;
    return true;
}

void Compositor::Compose() {
    UpdateTileCorners();
    ComposeInto(0);
    window.Present();
    ++statistics.windowsDrawn;
}

// The scene, stretched if it was drawn smaller, and the overlay over it where it has ink: two passes over the window
// at most, straight into the destination.
void Compositor::ComposeInto(GLuint destination) const {
    const Surfaces& at = *surfaces;
    if (at.sceneMoving)
        at.movingScene->StretchTo(destination, at.size);
    else
        at.scene.CopyTo(destination);
    if (!at.overlay || at.tileVertices == 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, at.size.x, at.size.y);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(at.overlayProgram);
    glBindTexture(GL_TEXTURE_2D, *at.overlay);
    glBindVertexArray(at.tileLayout);
    glDrawArrays(GL_TRIANGLES, 0, at.tileVertices);
}

} // namespace soma

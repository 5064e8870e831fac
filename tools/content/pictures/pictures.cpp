/*
 * Draws meshes to images with an off-screen engine that keeps its data in a temporary folder. Each
 * render fills the studio's one scene with parts, a camera and perhaps a caption, runs frames on a
 * clock advanced by hand until the compositor reports the scene complete, takes the screenshot and
 * destroys what it added. The matted picture is two such renders on different backgrounds, from
 * which coverage and colour are worked out pixel by pixel. Setting pictures side by side needs no
 * engine, only copies of pixel rows.
 */
#include "tools/content/pictures/pictures.h"

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace soma::content {

namespace {

// A folder of its own for the engine's data, gone with the studio.
struct ScratchFolder {
    ScratchFolder() {
        static std::atomic<int> made = 0;
        // The process id keeps two running processes apart, the counter two folders within one
        // process. Ids come round again, so whatever an earlier process left under the same name
        // is removed first.
        path = std::filesystem::temp_directory_path() / fmt::format("soma-pictures-{}-{}", ::getpid(), made++);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "content");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code, since an exception leaving a destructor would end the
        // program.
        std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path path;
};

} // namespace

Vec3 LookDirection(Viewpoint viewpoint) {
    switch (viewpoint) {
    case Viewpoint::Front:
        return kForward; // The body faces -Z, so the camera in front of it looks along +Z.
    case Viewpoint::Back:
        return -kForward;
    case Viewpoint::Right:
        return kRight; // The body's right side is at -X.
    case Viewpoint::Left:
        return -kRight;
    case Viewpoint::FrontRight:
        return glm::normalize(Vec3(std::sin(glm::radians(35.0f)), 0, std::cos(glm::radians(35.0f))));
    }
    return kForward;
}

struct PictureStudio::State {
    explicit State(glm::ivec2 size)
        : engine(clock, {.window = {.size = size, .minimumSize = {1, 1}, .offScreen = true},
                         .data = {folder.path / "data"},
                         .contentFolder = folder.path / "content"}) {}

    // The order matters: the engine is built from the folder's path and the clock, so both must
    // come before it. Destruction runs the other way, so the folder is deleted only after the
    // engine is gone.
    ScratchFolder folder;
    ManualClock clock;
    Engine engine;
};

PictureStudio::PictureStudio(glm::ivec2 size) : state(std::make_unique<State>(size)) {}

PictureStudio::~PictureStudio() = default;

Image PictureStudio::Render(std::span<const PicturePart> parts, const PictureFrame& frame) {
    Engine& engine = state->engine;
    std::optional<Bounds> shown = frame.bounds;
    std::vector<SceneObject*> objects;
    const auto materialOf = [](Color color) { return std::make_shared<Material>("picture", color); };
    for (const PicturePart& part : parts) {
        SceneObject& object = engine.scene.Create("part");
        object.AddComponent<MeshRenderer>(part.mesh, Materials{materialOf(part.color)});
        objects.push_back(&object);
        if (!frame.bounds)
            Encapsulate(shown, part.mesh->LocalBounds());
    }
    if (!shown)
        shown = Bounds{};

    // Far enough back that the box's bounding sphere fills the narrower side of the view.
    SceneObject& eye = engine.scene.Create("camera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(frame.fieldOfView);
    camera.SetClearColor(frame.background);
    const Vec3 look = LookDirection(frame.viewpoint);
    const Vec3 extents = shown->Extents();
    // The horizontal axis of the view, made positive so that its dot product with the half extents
    // gives half the width seen. From the front that is the box's x extent, from the side its z
    // extent, and at 35 degrees about 0.82 of x plus 0.57 of z.
    const Vec3 across = glm::abs(glm::cross(look, kUp));
    const float halfWidth = glm::dot(extents, across), halfHeight = extents.y,
                halfDepth = glm::dot(extents, glm::abs(look));
    const float halfAngle = glm::radians(frame.fieldOfView * 0.5f);
    const float fitHeight = halfHeight / std::tan(halfAngle);
    const float fitWidth = halfWidth / (std::tan(halfAngle) * camera.Aspect());
    // The larger of the two fits wins, with 4 % of margin, and the half depth is added because the
    // near face of the box must fit, not its centre. With a field of view of 10 degrees and a half
    // height of 1, the fit is 1 / tan 5° = 11.43, so the camera stands 11.89 before the near face.
    // The floor of 0.01 keeps it off the centre of a box without size.
    const float distance = std::max({fitHeight, fitWidth, 0.01f}) * 1.04f + halfDepth;
    eye.SetPosition(shown->Center() - look * distance);
    eye.LookAt(shown->Center());

    // The caption stands before everything shown, facing the camera, one unit of its type to a pixel.
    if (!frame.caption.empty()) {
        constexpr float kMargin = 6;
        SceneObject& line = engine.scene.Create("caption");
        auto& text = line.AddComponent<WorldText>();
        const Rect pixels = camera.PixelRect();
        text.SetText(frame.caption, {.fontSize = 11, .width = pixels.width - 2 * kMargin});
        text.SetColor(Color::FromHex(0x5A6068));
        // Half of the way from the camera to the near face of the box; the floor keeps the depth
        // above zero when that face is almost at the camera.
        const float depth = std::max(distance - halfDepth, 0.05f) * 0.5f;
        line.SetRotation(eye.Rotation());
        line.SetLocalScale(Vec3(camera.PixelSizeAt(depth)));
        line.SetPosition(camera.ScreenToWorldPoint({kMargin, kMargin + text.Size().y, depth}));
        objects.push_back(&line);
    }

    // A frame sends only a share of the meshes to the graphics card, so frames run until the scene shows them all; then
    // the compositor draws once more with smooth edges when the scene has rested.
    constexpr int kMostFrames = 10'000;
    // The limit ends the wait for a scene that never reports itself complete; the picture is then
    // taken as it stands.
    for (int frameNumber = 0; frameNumber < kMostFrames; ++frameNumber) {
        state->clock.Advance(50ms);
        engine.loop.RunFrame();
        if (engine.compositor.Statistics().complete)
            break;
    }
    for (int frameNumber = 0; frameNumber < 8; ++frameNumber) {
        state->clock.Advance(50ms);
        engine.loop.RunFrame();
    }
    Image picture = engine.compositor.Screenshot();
    // The scene outlives this call, so whatever was added for this picture must go, or it would
    // show in the next one.
    eye.Destroy();
    for (SceneObject* object : objects)
        object->Destroy();
    state->clock.Advance(50ms);
    engine.loop.RunFrame();
    return picture;
}

std::shared_ptr<const Mesh> ToMesh(SurfaceMesh surface) {
    return Mesh::WithLevels(std::move(surface.vertices), std::move(surface.indices));
}

Image SideBySide(std::span<const Image> pictures, int gap, Pixel background) {
    // Each picture brings the gap to its right, and the first gap is counted here: widths of 100
    // and 50 with a gap of 10 make 10 + 110 + 60 = 180. Below a shorter picture the background
    // stays.
    int width = gap, height = 0;
    for (const Image& picture : pictures) {
        width += picture.width + gap;
        height = std::max(height, picture.height);
    }
    Image row(width, height + 2 * gap, background);
    int left = gap;
    for (const Image& picture : pictures) {
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(&picture.At(0, y), picture.width, &row.At(left, y + gap));
        left += picture.width + gap;
    }
    return row;
}

// The frame is taken by value because its background is replaced twice; the one the caller set has
// no effect.
Image RenderMatted(PictureStudio& studio, std::span<const PicturePart> parts, PictureFrame frame) {
    frame.background = Color::FromHex(0x000000);
    const Image onBlack = studio.Render(parts, frame);
    frame.background = Color::FromHex(0xFFFFFF);
    const Image onWhite = studio.Render(parts, frame);
    Image matted(onBlack.width, onBlack.height);
    for (std::size_t index = 0; index < matted.pixels.size(); ++index) {
        const Pixel dark = onBlack.pixels[index], light = onWhite.pixels[index];
        // The background's share is the largest difference of the three channels, and the 0 keeps
        // the alpha from passing 255 where the white render is the darker one. A grey of 64 on
        // black and 191 on white lets 127 through, so alpha is 128.
        const int through = std::max({light.r - dark.r, light.g - dark.g, light.b - dark.b, 0});
        const int alpha = 255 - through;
        // Nothing covers this pixel: it keeps the value the new image gave it, and the division by
        // alpha below is avoided.
        if (alpha == 0)
            continue;
        const auto unblend = [&](std::uint8_t channel) {
            // On black a channel holds colour times coverage, so dividing by the coverage restores
            // the colour; half of alpha is added to round to the nearest. A channel of 64 at alpha
            // 128 gives (16320 + 64) / 128 = 128. The cap holds channels brighter than their alpha
            // at 255.
            return static_cast<std::uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
        };
        matted.pixels[index] = {unblend(dark.r), unblend(dark.g), unblend(dark.b), static_cast<std::uint8_t>(alpha)};
    }
    return matted;
}

} // namespace soma::content

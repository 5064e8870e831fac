// Pictures of meshes from fixed viewpoints, drawn off screen by the engine's own renderer with its atlas lighting:
// the comparison of the built-in body with the scanned one, and the home screen's cards.
#pragma once

#include "engine/core/color.h"
#include "engine/io/image.h"
#include "engine/render/mesh.h"
#include "tools/content/shapes/shape.h"

#include <span>

namespace soma::content {

struct PicturePart {
    std::shared_ptr<const Mesh> mesh; // World space.
    Color color;
};

// Where the camera stands, seen from the body: in front of it, at its right or left side, behind it, or in front
// and to its right at 35 degrees.
enum class Viewpoint { Front, Right, Back, Left, FrontRight };

// The way the camera looks from the viewpoint: +Z from the front, since the body faces -Z.
Vec3 LookDirection(Viewpoint viewpoint);

struct PictureFrame {
    Viewpoint viewpoint = Viewpoint::Front;
    // What the picture shows in full; the parts' bounds when none is given.
    std::optional<Bounds> bounds;
    Color background = Color::FromHex(0xF4F6F8);
    // A narrow view from afar keeps proportions nearly those of a drawing.
    float fieldOfView = 10;
    // A line of small type at the bottom left, such as the credit a picture of the scanned body carries.
    std::string caption;
};

// Owns an off-screen engine; one thread only, and one studio at a time in a process.
class PictureStudio {
public:
    // Throws std::runtime_error when no OpenGL context can be made.
    explicit PictureStudio(glm::ivec2 size);
    ~PictureStudio();

    Image Render(std::span<const PicturePart> parts, const PictureFrame& frame);

private:
    struct State;
    std::unique_ptr<State> state;
};

// Drawn once on black and once on white: where the two differ the picture lets the background through, which gives
// each pixel its coverage and its colour before blending, so that either theme shows through.
Image RenderMatted(PictureStudio& studio, std::span<const PicturePart> parts, PictureFrame frame);

// A mesh of the renderer's kind, with levels of detail, from a built surface.
std::shared_ptr<const Mesh> ToMesh(SurfaceMesh surface);

// The pictures in a row, their tops aligned, `gap` pixels apart and around, on the background.
Image SideBySide(std::span<const Image> pictures, int gap, Pixel background);

} // namespace soma::content

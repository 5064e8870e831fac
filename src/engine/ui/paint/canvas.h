// Painting of the user interface into a picture of the window's size. Main thread only. Coordinates are physical
// pixels; the caller multiplies style pixels by the display scale, which each call is given for what it draws itself
// (border widths, radii, shadows, fonts).
#pragma once

#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/overlay.h"
#include "engine/ui/style/computed_style.h"

#include <memory>
#include <span>

namespace soma::ui {

class TextLayout;

// An affine map of the plane: x' = xx·x + xy·y + x0, y' = yx·x + yy·y + y0.
struct Affine {
    float xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    static Affine Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Translate, rotate (degrees, clockwise) and scale about a centre, in that order of application: scale first.
    static Affine About(Vec2 centre, Vec2 translate, float rotate, Vec2 scale);
    Affine Then(const Affine& next) const;
    Vec2 Apply(Vec2 point) const;
    std::optional<Affine> Inverse() const;
    bool IsIdentity() const { return xx == 1 && yx == 0 && xy == 0 && yy == 1 && x0 == 0 && y0 == 0; }
};

class Canvas {
public:
    // Premultiplied 0xAARRGGBB, as the overlay hands it to the compositor. Background images come from the resources,
    // which must outlive the canvas; without them there are none.
    explicit Canvas(glm::ivec2 size, const Resources* resources = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;

    glm::ivec2 Size() const;
    const std::uint32_t* Pixels() const;
    // Starts again with a transparent picture of another size, keeping the caches. Not while a repaint is under way.
    void Resize(glm::ivec2 size);
    // The picture with straight alpha, to save or compare.
    Image ToImage() const;

    // Clears the areas, and clips everything that follows to them until EndRepaint, which also closes what was left
    // saved or pushed. No areas paint nothing.
    void BeginRepaint(std::span<const PixelRect> areas);
    void EndRepaint();

    void Save();
    void Restore();
    void Transform(const Affine& map);
    void ClipRect(Rect box);
    void ClipRoundedRect(Rect box, Corners radii);
    // Draws what follows into a layer that is laid down at this opacity by the matching PopOpacity. The layer is as
    // large as the clip, unless the bounds of what follows are given, in pixels of the picture whatever the transform:
    // then it is that small, and nothing outside them shows.
    void PushOpacity(float opacity, std::optional<Rect> pictureBounds = std::nullopt);
    void PopOpacity();
    // Whether this repaint has painted anything yet: until it has, what lies within the clip is clear.
    bool PaintedAnything() const;
    // Multiplies what lies within the clip by the opacity. What was painted since PaintedAnything last said no then
    // looks as a layer of it laid down at that opacity would, without the layer's memory and its copying.
    void FadePainted(float opacity);

    // The shadows, background colour, gradient and image, and the borders of a box, in the order of CSS: outer shadows
    // (outside the box only), background, inset shadows, borders. Radii, borders, shadows and lengths in the style are
    // scaled by `scale`; a hidden box paints nothing. Opacity and transforms are the caller's, since they apply to the
    // children too. Radii that overflow a side shrink together, and inner corners follow the borders, as in CSS.
    // Blurred shadows are kept by their shape, so a repaint does not blur again.
    void PaintBox(Rect box, const ComputedStyle& style, float scale);
    void FillRect(Rect box, Color color);
    void FillRoundedRect(Rect box, Corners radii, Color color);
    // Centred in the box; the tint multiplies every channel.
    void DrawImage(const Image& image, Rect box, ImageFit fit, Color tint, Corners radii = {});
    void DrawText(const TextLayout& text, Vec2 topLeft);

    // Keeps decoded images by resource path, so a background is not decoded each paint. Nothing for an image that is
    // missing or damaged, which is logged once.
    const Image* CachedImage(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace soma::ui

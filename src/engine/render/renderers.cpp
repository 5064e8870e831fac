/*
 * Registers enabled renderers in the scene's shared RenderWorld and turns lines and sprites into
 * world-space triangles on request. Enabling, moving and disabling each raise the revision there,
 * as does a setter whose value differs while the component is active. Text is laid out and
 * rasterised once, when set, and from then on is a sprite like any other.
 */
#include "engine/render/renderers.h"

#include "engine/render/render_world.h"
#include "engine/text/text.h"

#include <pango/pangocairo.h>

namespace soma {

void Renderer::OnEnable() {
    GetScene().Shared<RenderWorld>().renderers[InstanceId()] = this;
    OnMoved();
}

void Renderer::OnDisable() {
    // The world holds bare pointers, so the entry must go before this object does.
    GetScene().Shared<RenderWorld>().renderers.erase(InstanceId());
    OnMoved();
}

void Renderer::OnMoved() {
    ++GetScene().Shared<RenderWorld>().revision;
}

std::vector<FlatVertex> LineRenderer::Triangles(Vec3 eye) const {
    constexpr int kCapSteps = 8;
    const Vec3 from = Owner().TransformPoint(ends[0]);
    const Vec3 to = Owner().TransformPoint(ends[1]);
    const Quat facing = LookRotation((from + to) * 0.5f - eye, Normalized(to - from));

    // The outline is convex: half a circle beyond each end.
    std::vector<Vec3> outline;
    // Nine points per end, 18 in all. The angles run on from 180 at one end to 360 at the other,
    // so the points go round once and the fan below makes 16 triangles that don't overlap.
    for (const auto& [end, firstAngle] : {std::pair{to, 0.0f}, {from, 180.0f}})
        for (int step = 0; step <= kCapSteps; ++step)
            outline.push_back(end + facing * AngleAxis(firstAngle + 180.0f * step / kCapSteps, kForward) * kRight *
                                        (width / 2));

    std::vector<FlatVertex> triangles;
    for (std::size_t corner = 2; corner < outline.size(); ++corner)
        triangles.insert(triangles.end(), {{outline[0]}, {outline[corner - 1]}, {outline[corner]}});
    return triangles;
}

Bounds LineRenderer::LocalBounds() const {
    // WorldBounds scales this box again, so the width in metres is divided by the scale first:
    // 0.02 at scale 2 gives a margin of 0.005. The floor keeps a scale of zero from dividing by
    // zero.
    const Vec3 margin = width / 2 / glm::max(glm::abs(Owner().WorldScale()), 1e-6f);
    return {glm::min(ends[0], ends[1]) - margin, glm::max(ends[0], ends[1]) + margin};
}

// 200 by 100 pixels at 100 per unit, with the pivot in the middle, give an area from (-1, -0.5) of
// size (2, 1). A null picture leaves an area of no size.
void SpriteRenderer::SetSprite(std::shared_ptr<const Texture> value, float pixelsPerUnit, Vec2 pivot) {
    const Vec2 size = value ? Vec2(value->image.width, value->image.height) / pixelsPerUnit : Vec2(0);
    Change(area, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y});
    Change(texture, std::move(value));
}

std::vector<FlatVertex> SpriteRenderer::Triangles(Vec3) const {
    std::vector<FlatVertex> triangles;
    for (const Vec2 corner : {Vec2(0, 0), {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
        triangles.push_back({Owner().TransformPoint({area.Min() + corner * area.Size(), 0}), {corner.x, 1 - corner.y}});
    return triangles;
}

void WorldText::SetText(const std::string& text, WorldTextStyle style) {
    constexpr float kPixelsPerUnit = 4;
    constexpr int kLongestSide = 4096;
    const std::shared_ptr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()),
                                                g_object_unref);
    const std::shared_ptr<PangoLayout> layout(pango_layout_new(context.get()), g_object_unref);
    const std::shared_ptr<PangoFontDescription> font(
        pango_font_description_from_string(style.bold ? "Inter Semi-Bold" : "Inter"), pango_font_description_free);
    // At 4 pixels per unit, a width above 1024 units wraps at 1024.
    const int width = std::clamp(static_cast<int>(style.width * kPixelsPerUnit), 1, kLongestSide);
    pango_font_description_set_absolute_size(font.get(), style.fontSize * kPixelsPerUnit * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text::Encode(text::Decode(text)).c_str(), -1);
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), nullptr, &height);

    // White throughout, with the glyphs' coverage as alpha, so the renderer's colour alone tints
    // the text. Lines below the height limit are cut off.
    Image image(width, std::clamp(height, 1, kLongestSide), {255, 255, 255, 0});
    const std::shared_ptr<cairo_surface_t> surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, image.width, image.height), cairo_surface_destroy);
    pango_cairo_show_layout(std::shared_ptr<cairo_t>(cairo_create(surface.get()), cairo_destroy).get(), layout.get());
    cairo_surface_flush(surface.get());
    const unsigned char* coverage = cairo_image_surface_get_data(surface.get());
    // Cairo may pad its rows, so they are stepped by stride, not width.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.At(x, y).a = coverage[y * stride + x];
    // A new texture each time, so setting the same text again still counts as a change.
    SetSprite(std::make_shared<Texture>(std::move(image)), kPixelsPerUnit, {0, 1});
}

} // namespace soma

#include "engine/ui/paint/canvas.h"

#include "engine/core/console.h"
#include "engine/ui/paint/box_shadow.h"
#include "engine/ui/paint/text_layout.h"

#include <pango/pangocairo.h>

#include <map>
#include <unordered_map>

namespace soma::ui {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The radii of a corner's ellipse, across and down.
struct CornerEllipse {
    float x = 0;
    float y = 0;
};

// Clockwise from the top left.
using Ellipses = std::array<CornerEllipse, 4>;

Ellipses Circular(Corners radii) {
    return {{{radii.topLeft, radii.topLeft},
             {radii.topRight, radii.topRight},
             {radii.bottomRight, radii.bottomRight},
             {radii.bottomLeft, radii.bottomLeft}}};
}

// Where adjacent radii overflow a side, all shrink by the same factor, as in CSS.
Ellipses Fitted(Ellipses corners, Rect box) {
    float factor = 1;
    const auto limit = [&](float side, float first, float second) {
        if (first + second > side && first + second > 0)
            factor = std::min(factor, side / (first + second));
    };
    limit(box.width, corners[0].x, corners[1].x);
    limit(box.width, corners[3].x, corners[2].x);
    limit(box.height, corners[0].y, corners[3].y);
    limit(box.height, corners[1].y, corners[2].y);
    for (CornerEllipse& corner : corners)
        corner = {std::max(0.0f, corner.x * factor), std::max(0.0f, corner.y * factor)};
    return corners;
}

// A quarter ellipse as a Bézier curve, from the end of one side to the start of the next.
void AddRoundedRect(cairo_t* cairo, Rect box, const Ellipses& corners) {
    constexpr double kKappa = 0.5522847498;
    const double left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
    const auto [tl, tr, br, bl] = corners;
    cairo_move_to(cairo, left + tl.x, top);
    cairo_line_to(cairo, right - tr.x, top);
    cairo_curve_to(cairo, right - tr.x * (1 - kKappa), top, right, top + tr.y * (1 - kKappa), right, top + tr.y);
    cairo_line_to(cairo, right, bottom - br.y);
    cairo_curve_to(cairo, right, bottom - br.y * (1 - kKappa), right - br.x * (1 - kKappa), bottom, right - br.x,
                   bottom);
    cairo_line_to(cairo, left + bl.x, bottom);
    cairo_curve_to(cairo, left + bl.x * (1 - kKappa), bottom, left, bottom - bl.y * (1 - kKappa), left, bottom - bl.y);
    cairo_line_to(cairo, left, top + tl.y);
    cairo_curve_to(cairo, left, top + tl.y * (1 - kKappa), left + tl.x * (1 - kKappa), top, left + tl.x, top);
    cairo_close_path(cairo);
}

void SetColor(cairo_t* cairo, Color color) {
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, color.a);
}

// The point near this one that lies on a whole pixel of the surface, where the canvas only moves what it paints. A mask
// placed between pixels is sampled through a filter, some ten times slower than one laid on them pixel for pixel (a
// card's shadow took 3 ms instead of 0.3 while the card slid in), and a blurred shadow moved by under half a pixel
// looks the same.
Vec2 OnWholePixels(cairo_t* cairo, Vec2 point) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0)
        return point;
    double x = point.x, y = point.y;
    cairo_user_to_device(cairo, &x, &y);
    return {point.x + static_cast<float>(std::round(x) - x), point.y + static_cast<float>(std::round(y) - y)};
}

Rect Inflated(Rect box, float by) {
    return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

Rect Shrunk(Rect box, const Sides<float>& sides) {
    return {box.x + sides.left, box.y + sides.top, std::max(0.0f, box.width - sides.left - sides.right),
            std::max(0.0f, box.height - sides.top - sides.bottom)};
}

// The corners of the box inside the borders: each radius less the border it meets.
Ellipses Inner(const Ellipses& outer, const Sides<float>& widths) {
    return {{{std::max(0.0f, outer[0].x - widths.left), std::max(0.0f, outer[0].y - widths.top)},
             {std::max(0.0f, outer[1].x - widths.right), std::max(0.0f, outer[1].y - widths.top)},
             {std::max(0.0f, outer[2].x - widths.right), std::max(0.0f, outer[2].y - widths.bottom)},
             {std::max(0.0f, outer[3].x - widths.left), std::max(0.0f, outer[3].y - widths.bottom)}}};
}

// A spread grows a shadow's corners with it; a square corner stays square.
Ellipses Spread(const Ellipses& corners, float spread) {
    Ellipses grown = corners;
    for (CornerEllipse& corner : grown)
        if (corner.x > 0 && corner.y > 0)
            corner = {std::max(0.0f, corner.x + spread), std::max(0.0f, corner.y + spread)};
    return grown;
}

bool Empty(Rect box) {
    return !(box.width > 0 && box.height > 0);
}

// Image pixels are straight sRGB; cairo's are premultiplied, and the tint multiplies every channel first.
Surface ToSurface(const Image& image, Color tint) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const auto factor = [](float channel) { return static_cast<std::uint32_t>(std::lround(Clamp01(channel) * 255)); };
    const std::uint32_t tr = factor(tint.r), tg = factor(tint.g), tb = factor(tint.b), ta = factor(tint.a);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const Pixel pixel = image.At(x, y);
            const std::uint32_t alpha = (pixel.a * ta + 127) / 255;
            const auto premultiplied = [&](std::uint32_t channel, std::uint32_t by) {
                return (channel * by / 255 * alpha + 127) / 255;
            };
            row[x] = alpha << 24 | premultiplied(pixel.r, tr) << 16 | premultiplied(pixel.g, tg) << 8 |
                     premultiplied(pixel.b, tb);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::uint32_t Packed(Color color) {
    const auto channel = [](float value) { return static_cast<std::uint32_t>(std::lround(Clamp01(value) * 255)); };
    return channel(color.r) << 24 | channel(color.g) << 16 | channel(color.b) << 8 | channel(color.a);
}

std::array<float, 8> CornerRadii(const Ellipses& corners) {
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
            corners[2].x, corners[2].y, corners[3].x, corners[3].y};
}

// The ring between the box and its padding box. Sides of one colour fill it at once; otherwise each side takes the part
// between the lines from the outer corners through the inner ones, as browsers divide it.
void PaintBorders(cairo_t* cairo, Rect box, const Ellipses& outer, const Sides<float>& widths,
                  const Sides<Color>& colors) {
    const std::array<float, 4> width{widths.top, widths.right, widths.bottom, widths.left};
    const std::array<Color, 4> color{colors.top, colors.right, colors.bottom, colors.left};
    std::optional<Color> first;
    bool oneColor = true;
    for (std::size_t side = 0; side < 4; ++side)
        if (width[side] > 0 && color[side].a > 0) {
            oneColor = oneColor && (!first || *first == color[side]);
            first = first.value_or(color[side]);
        }
    if (!first)
        return;
    const Rect padding = Shrunk(box, widths);
    const Ellipses inner = Inner(outer, widths);
    const auto ring = [&] {
        cairo_new_path(cairo);
        AddRoundedRect(cairo, box, outer);
        if (!Empty(padding))
            AddRoundedRect(cairo, padding, inner);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    };
    if (oneColor) {
        cairo_save(cairo);
        ring();
        SetColor(cairo, *first);
        cairo_fill(cairo);
        cairo_restore(cairo);
        return;
    }
    const Vec2 centre = box.Center();
    const Vec2 topLeft = box.Min(), bottomRight = box.Max();
    const Vec2 topRight{bottomRight.x, topLeft.y}, bottomLeft{topLeft.x, bottomRight.y};
    // A side's part runs from its two outer corners inwards along the joining lines, until they meet or reach the
    // middle of the box; `axis` is 1 for the top and bottom, whose lines run down to the middle, and 0 for the others.
    const auto wedge = [&](Vec2 a, Vec2 towardsA, Vec2 b, Vec2 towardsB, int axis) {
        const float middle = centre[axis];
        const auto reach = [&](Vec2 from, Vec2 direction) {
            return direction[axis] != 0 ? (middle - from[axis]) / direction[axis] : 0.0f;
        };
        const float cross = towardsA.x * towardsB.y - towardsA.y * towardsB.x;
        if (std::abs(cross) > 1e-6f) {
            const Vec2 gap = b - a;
            const float along = (gap.x * towardsB.y - gap.y * towardsB.x) / cross;
            if (along >= 0 && along <= reach(a, towardsA))
                return std::vector<Vec2>{a, b, a + towardsA * along};
        }
        return std::vector<Vec2>{a, b, glm::clamp(b + towardsB * reach(b, towardsB), topLeft, bottomRight),
                                 glm::clamp(a + towardsA * reach(a, towardsA), topLeft, bottomRight)};
    };
    const std::array<std::vector<Vec2>, 4> wedges{
        wedge(topLeft, {widths.left, widths.top}, topRight, {-widths.right, widths.top}, 1),
        wedge(topRight, {-widths.right, widths.top}, bottomRight, {-widths.right, -widths.bottom}, 0),
        wedge(bottomRight, {-widths.right, -widths.bottom}, bottomLeft, {widths.left, -widths.bottom}, 1),
        wedge(bottomLeft, {widths.left, -widths.bottom}, topLeft, {widths.left, widths.top}, 0),
    };
    for (std::size_t side = 0; side < 4; ++side) {
        if (width[side] <= 0 || color[side].a <= 0)
            continue;
        cairo_save(cairo);
        cairo_new_path(cairo);
        for (const Vec2 point : wedges[side])
            cairo_line_to(cairo, point.x, point.y);
        cairo_close_path(cairo);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cairo);
        ring();
        SetColor(cairo, color[side]);
        cairo_fill(cairo);
        cairo_restore(cairo);
    }
}

// A blurred shadow's coverage, kept for its shape so that a repaint does not blur again.
struct ShadowMask {
    Surface surface;
    Vec2 origin; // From the top left of the shape's box.
};

} // namespace

struct Canvas::State {
    glm::ivec2 size{};
    Surface surface;
    cairo_t* cairo = nullptr;
    const Resources* resources = nullptr;
    bool painting = false;
    // Whether the repaint has painted anything yet, in the canvas or in a layer.
    bool drawn = false;
    // What Save and PushOpacity opened, innermost last. A layer is the opacity it is laid down at; an opaque one made
    // no layer.
    struct Opened {
        bool group = false;
        bool layer = false;
        float opacity = 1;
        // Of a layer: what it is painted on and where that lies on the canvas, and where the layer lies on it.
        cairo_t* below = nullptr;
        glm::ivec2 belowAt{};
        glm::ivec2 at{};
        Surface pixels;
    };
    std::vector<Opened> opened;
    // Where the pixels that painting goes to lie on the canvas: other than at its corner inside a layer.
    glm::ivec2 at{};
    // The memory of the layers, one for each depth. A layer that cairo made took fresh memory from the system, whose
    // pages it read before writing them: each such page faulted in twice, the second time with a pause of every thread
    // of the program, and a window-sized layer cost milliseconds in each frame of a fade. Here a layer is cleared by
    // writing, and its memory is kept for the next repaint up to kKeptLayerPixels. A larger one, as of a whole screen
    // fading in, is handed back after each repaint: kept, it was held at the peak of a model's load.
    static constexpr std::size_t kKeptLayerPixels = 256 * 256;
    struct LayerMemory {
        std::vector<std::uint32_t> pixels;
        glm::ivec2 size{};
    };
    std::vector<LayerMemory> layerMemory;

    int LayerDepth() const { return static_cast<int>(std::ranges::count(opened, true, &Opened::layer)); }

    // Starts a layer over what the current clip leaves, within the bounds on the canvas if given, in whole pixels.
    void OpenLayer(float opacity, std::optional<Rect> bounds) {
        cairo_t* const under = cairo;
        cairo_matrix_t matrix;
        cairo_get_matrix(under, &matrix);
        cairo_identity_matrix(under);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(under, &x1, &y1, &x2, &y2);
        cairo_set_matrix(under, &matrix);
        double left = x1 + at.x, top = y1 + at.y, right = x2 + at.x, bottom = y2 + at.y;
        if (bounds) {
            left = std::max<double>(left, bounds->x);
            top = std::max<double>(top, bounds->y);
            right = std::min<double>(right, bounds->x + bounds->width);
            bottom = std::min<double>(bottom, bounds->y + bounds->height);
        }
        const glm::ivec2 from{std::clamp(static_cast<int>(std::floor(left)), 0, size.x),
                              std::clamp(static_cast<int>(std::floor(top)), 0, size.y)};
        const glm::ivec2 to{std::clamp(static_cast<int>(std::ceil(right)), from.x, size.x),
                            std::clamp(static_cast<int>(std::ceil(bottom)), from.y, size.y)};
        const bool empty = to.x == from.x || to.y == from.y;
        const glm::ivec2 extent = empty ? glm::ivec2(1) : to - from;

        const auto depth = static_cast<std::size_t>(LayerDepth());
        if (layerMemory.size() <= depth)
            layerMemory.resize(depth + 1);
        LayerMemory& memory = layerMemory[depth];
        if (memory.size.x < extent.x || memory.size.y < extent.y) {
            memory.size = glm::max(memory.size, extent);
            memory.pixels.assign(static_cast<std::size_t>(memory.size.x) * memory.size.y, 0);
        } else {
            for (int row = 0; row < extent.y; ++row)
                std::fill_n(memory.pixels.begin() + static_cast<std::ptrdiff_t>(row) * memory.size.x, extent.x, 0u);
        }
        const int width = memory.size.x;
        Surface pixels(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(memory.pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, extent.x, extent.y,
                                                           width * static_cast<int>(sizeof(std::uint32_t))));
        cairo = cairo_create(pixels.get());
        matrix.x0 -= from.x - at.x;
        matrix.y0 -= from.y - at.y;
        cairo_set_matrix(cairo, &matrix);
        if (empty) {
            cairo_rectangle(cairo, 0, 0, 0, 0);
            cairo_clip(cairo);
        }
        opened.push_back({.group = true,
                          .layer = !empty,
                          .opacity = opacity,
                          .below = under,
                          .belowAt = at,
                          .at = from,
                          .pixels = std::move(pixels)});
        at = from;
    }

    // Closes what was opened last: a layer is laid down, a save restored.
    void Close() {
        Opened last = std::move(opened.back());
        opened.pop_back();
        if (!last.group) {
            cairo_restore(cairo);
        } else if (last.below) {
            cairo_destroy(cairo);
            cairo_surface_flush(last.pixels.get());
            cairo = last.below;
            at = last.belowAt;
            if (last.layer) {
                cairo_save(cairo);
                cairo_identity_matrix(cairo);
                cairo_set_source_surface(cairo, last.pixels.get(), last.at.x - at.x, last.at.y - at.y);
                cairo_paint_with_alpha(cairo, last.opacity);
                cairo_restore(cairo);
            }
        }
    }

    // Closes all that was opened after the last of that kind, and it; cairo needs them closed in order.
    void CloseThrough(bool group) {
        const auto last = std::ranges::find(opened.rbegin(), opened.rend(), group, &Opened::group);
        if (last == opened.rend())
            return;
        for (auto count = std::distance(opened.rbegin(), last) + 1; count > 0; --count)
            Close();
    }

    struct CachedImage {
        std::optional<Image> image;
        Surface plain;
        std::map<std::uint32_t, Surface> tinted;
    };
    std::unordered_map<std::string, CachedImage> images;
    std::unordered_map<const Image*, CachedImage*> byImage;
    std::map<ShadowKey, ShadowMask> shadows;

    void Make(glm::ivec2 newSize) {
        if (cairo)
            cairo_destroy(cairo);
        size = glm::max(newSize, glm::ivec2(1));
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y));
        cairo = cairo_create(surface.get());
    }

    ~State() {
        // A canvas dropped while painting leaves its layers behind, unlaid.
        for (auto layer = opened.rbegin(); layer != opened.rend(); ++layer)
            if (layer->below) {
                cairo_destroy(cairo);
                cairo = layer->below;
            }
        if (cairo)
            cairo_destroy(cairo);
    }

    // The surface of an image that the cache holds, or nothing for another one.
    cairo_surface_t* CachedSurface(const Image& image, Color tint) {
        const auto found = byImage.find(&image);
        if (found == byImage.end())
            return nullptr;
        CachedImage& cached = *found->second;
        Surface& surface = tint == kWhite ? cached.plain : cached.tinted[Packed(tint)];
        if (!surface)
            surface = ToSurface(image, tint);
        return surface.get();
    }

    const ShadowMask& Mask(const ShadowKey& key) {
        auto found = shadows.find(key);
        if (found == shadows.end()) {
            // Shapes come and go as boxes resize; a cache that outgrows a screen's worth starts again.
            if (shadows.size() >= 256)
                shadows.clear();
            found = shadows.emplace(key, RenderShadowMask(key)).first;
        }
        return found->second;
    }

    static ShadowMask RenderShadowMask(const ShadowKey& key);
};

ShadowMask Canvas::State::RenderShadowMask(const ShadowKey& key) {
    const int pad = ShadowPadding(key.blur);
    // Only as much of the shape as differs is drawn and blurred, and its middle then stretched to the whole: a large
    // panel's shadow blurred whole took milliseconds.
    const MaskSpan across =
        ReducedSpan(key.width, std::max(key.radii[0], key.radii[6]), std::max(key.radii[2], key.radii[4]), key.blur);
    const MaskSpan down =
        ReducedSpan(key.height, std::max(key.radii[1], key.radii[3]), std::max(key.radii[5], key.radii[7]), key.blur);
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, across.reduced, down.reduced));
    cairo_t* cairo = cairo_create(mask.get());
    const Ellipses corners{{{key.radii[0], key.radii[1]},
                            {key.radii[2], key.radii[3]},
                            {key.radii[4], key.radii[5]},
                            {key.radii[6], key.radii[7]}}};
    const Rect shape{static_cast<float>(pad), static_cast<float>(pad), static_cast<float>(across.reduced - 2 * pad),
                     static_cast<float>(down.reduced - 2 * pad)};
    if (key.inset) {
        // The shadow of an inset is what lies outside the hole, in the whole padding box and beyond it.
        cairo_set_source_rgba(cairo, 0, 0, 0, 1);
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    }
    AddRoundedRect(cairo, shape, corners);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(mask.get());
    BlurCoverage(cairo_image_surface_get_data(mask.get()), across.reduced, down.reduced,
                 cairo_image_surface_get_stride(mask.get()), key.blur);
    if (across.reduced != across.whole || down.reduced != down.whole) {
        Surface whole(cairo_image_surface_create(CAIRO_FORMAT_A8, across.whole, down.whole));
        cairo_surface_flush(whole.get());
        ExpandCoverage(cairo_image_surface_get_data(mask.get()), cairo_image_surface_get_stride(mask.get()), across,
                       down, cairo_image_surface_get_data(whole.get()), cairo_image_surface_get_stride(whole.get()));
        mask = std::move(whole);
    }
    cairo_surface_mark_dirty(mask.get());
    return {std::move(mask), {-static_cast<float>(pad), -static_cast<float>(pad)}};
}

Affine Affine::About(Vec2 centre, Vec2 translate, float rotate, Vec2 scale) {
    const float radians = glm::radians(rotate);
    const float cosine = std::cos(radians), sine = std::sin(radians);
    // Clockwise on a screen whose y points down is the usual rotation matrix.
    const Affine toOrigin = Translation(-centre.x, -centre.y);
    const Affine scaled{scale.x, 0, 0, scale.y, 0, 0};
    const Affine rotated{cosine, sine, -sine, cosine, 0, 0};
    const Affine back = Translation(centre.x + translate.x, centre.y + translate.y);
    return toOrigin.Then(scaled).Then(rotated).Then(back);
}

Affine Affine::Then(const Affine& next) const {
    return {next.xx * xx + next.xy * yx, next.yx * xx + next.yy * yx,           next.xx * xy + next.xy * yy,
            next.yx * xy + next.yy * yy, next.xx * x0 + next.xy * y0 + next.x0, next.yx * x0 + next.yy * y0 + next.y0};
}

Vec2 Affine::Apply(Vec2 point) const {
    return {xx * point.x + xy * point.y + x0, yx * point.x + yy * point.y + y0};
}

std::optional<Affine> Affine::Inverse() const {
    const float determinant = xx * yy - xy * yx;
    if (std::abs(determinant) < 1e-12f || !std::isfinite(determinant))
        return std::nullopt;
    const float ixx = yy / determinant, ixy = -xy / determinant, iyx = -yx / determinant, iyy = xx / determinant;
    return Affine{ixx, iyx, ixy, iyy, -(ixx * x0 + ixy * y0), -(iyx * x0 + iyy * y0)};
}

Canvas::Canvas(glm::ivec2 size, const Resources* resources) : state(std::make_unique<State>()) {
    state->resources = resources;
    state->Make(size);
}

Canvas::~Canvas() = default;

glm::ivec2 Canvas::Size() const {
    return state->size;
}

void Canvas::Resize(glm::ivec2 size) {
    if (state->painting)
        throw std::logic_error("A canvas cannot be resized while it paints");
    state->Make(size);
}

const std::uint32_t* Canvas::Pixels() const {
    cairo_surface_flush(state->surface.get());
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(state->surface.get()));
}

Image Canvas::ToImage() const {
    const std::uint32_t* pixels = Pixels();
    Image image(state->size.x, state->size.y);
    for (std::size_t at = 0; at < image.pixels.size(); ++at) {
        const std::uint32_t pixel = pixels[at];
        const std::uint32_t alpha = pixel >> 24;
        const auto straight = [&](int shift) {
            const std::uint32_t channel = pixel >> shift & 255;
            return static_cast<std::uint8_t>(
                alpha == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
        };
        image.pixels[at] = {straight(16), straight(8), straight(0), static_cast<std::uint8_t>(alpha)};
    }
    return image;
}

void Canvas::BeginRepaint(std::span<const PixelRect> areas) {
    if (state->painting)
        throw std::logic_error("A repaint has begun already");
    cairo_t* cairo = state->cairo;
    cairo_save(cairo);
    cairo_new_path(cairo);
    for (const PixelRect& area : areas)
        if (area.width > 0 && area.height > 0)
            cairo_rectangle(cairo, area.x, area.y, area.width, area.height);
    cairo_clip(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    state->painting = true;
    state->drawn = false;
}

void Canvas::EndRepaint() {
    if (!state->painting)
        return;
    // What was left open is closed, so that the next repaint starts clean.
    while (!state->opened.empty())
        state->Close();
    cairo_restore(state->cairo);
    state->painting = false;
    for (State::LayerMemory& memory : state->layerMemory)
        if (memory.pixels.size() > State::kKeptLayerPixels)
            memory = {};
}

void Canvas::Save() {
    cairo_save(state->cairo);
    state->opened.push_back({});
}

void Canvas::Restore() {
    state->CloseThrough(false);
}

void Canvas::Transform(const Affine& map) {
    if (map.IsIdentity())
        return;
    // A map that flattens the plane, such as a scale of 0, leaves nothing to see until the next Restore.
    if (!map.Inverse()) {
        cairo_new_path(state->cairo);
        cairo_rectangle(state->cairo, 0, 0, 0, 0);
        cairo_clip(state->cairo);
        return;
    }
    const cairo_matrix_t matrix{map.xx, map.yx, map.xy, map.yy, map.x0, map.y0};
    cairo_transform(state->cairo, &matrix);
}

void Canvas::ClipRect(Rect box) {
    cairo_new_path(state->cairo);
    cairo_rectangle(state->cairo, box.x, box.y, std::max(0.0f, box.width), std::max(0.0f, box.height));
    cairo_clip(state->cairo);
}

void Canvas::ClipRoundedRect(Rect box, Corners radii) {
    if (radii.IsZero())
        return ClipRect(box);
    cairo_new_path(state->cairo);
    if (!Empty(box))
        AddRoundedRect(state->cairo, box, Fitted(Circular(radii), box));
    cairo_clip(state->cairo);
}

void Canvas::PushOpacity(float opacity, std::optional<Rect> pictureBounds) {
    // Fully opaque needs no layer; it still pairs with its PopOpacity.
    if (opacity < 1)
        state->OpenLayer(Clamp01(opacity), pictureBounds);
    else
        state->opened.push_back({.group = true});
}

bool Canvas::PaintedAnything() const {
    return state->drawn;
}

void Canvas::FadePainted(float opacity) {
    if (!state->painting || opacity >= 1)
        return;
    cairo_t* cairo = state->cairo;
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_DEST_IN);
    cairo_paint_with_alpha(cairo, Clamp01(opacity));
    cairo_restore(cairo);
}

void Canvas::PopOpacity() {
    state->CloseThrough(true);
}

void Canvas::FillRect(Rect box, Color color) {
    if (Empty(box) || color.a <= 0)
        return;
    state->drawn = true;
    cairo_new_path(state->cairo);
    cairo_rectangle(state->cairo, box.x, box.y, box.width, box.height);
    SetColor(state->cairo, color);
    cairo_fill(state->cairo);
}

void Canvas::FillRoundedRect(Rect box, Corners radii, Color color) {
    if (Empty(box) || color.a <= 0)
        return;
    state->drawn = true;
    cairo_new_path(state->cairo);
    AddRoundedRect(state->cairo, box, Fitted(Circular(radii), box));
    SetColor(state->cairo, color);
    cairo_fill(state->cairo);
}

void Canvas::DrawImage(const Image& image, Rect box, ImageFit fit, Color tint, Corners radii) {
    if (Empty(box) || image.width <= 0 || image.height <= 0 || tint.a <= 0)
        return;
    state->drawn = true;
    Surface made;
    cairo_surface_t* surface = state->CachedSurface(image, tint);
    if (!surface) {
        made = ToSurface(image, tint);
        surface = made.get();
    }
    const float across = box.width / image.width, down = box.height / image.height;
    const Vec2 factor = fit == ImageFit::Fill      ? Vec2(across, down)
                        : fit == ImageFit::Contain ? Vec2(std::min(across, down))
                                                   : Vec2(std::max(across, down));
    const Vec2 drawn = factor * Vec2(image.width, image.height);
    const Vec2 origin = box.Center() - drawn * 0.5f;

    cairo_t* cairo = state->cairo;
    cairo_save(cairo);
    cairo_new_path(cairo);
    AddRoundedRect(cairo, box, Fitted(Circular(radii), box));
    cairo_clip(cairo);
    // Clipped to where the picture lies, the padded edge keeps its border sharp rather than fading out.
    cairo_rectangle(cairo, origin.x, origin.y, drawn.x, drawn.y);
    cairo_clip(cairo);
    cairo_translate(cairo, origin.x, origin.y);
    cairo_scale(cairo, factor.x, factor.y);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void Canvas::DrawText(const TextLayout& text, Vec2 topLeft) {
    state->drawn = true;
    const Vec2 at = topLeft + text.NativeOrigin();
    cairo_move_to(state->cairo, at.x, at.y);
    pango_cairo_show_layout(state->cairo, static_cast<PangoLayout*>(text.Native()));
    cairo_new_path(state->cairo);
}

const Image* Canvas::CachedImage(const std::string& path) {
    auto [entry, added] = state->images.try_emplace(path);
    if (added) {
        // A missing or damaged image is reported once and then stays absent, rather than failing every frame.
        try {
            if (state->resources)
                entry->second.image = state->resources->LoadImage(path);
            if (entry->second.image)
                state->byImage.emplace(&*entry->second.image, &entry->second);
            else
                LogWarning("There is no image {}", path);
        } catch (const std::exception& failure) {
            LogWarning("The image {} cannot be read: {}", path, failure.what());
        }
    }
    return entry->second.image ? &*entry->second.image : nullptr;
}

void Canvas::PaintBox(Rect box, const ComputedStyle& style, float scale) {
    if (style.visibility == Visibility::Hidden || Empty(box))
        return;
    const Sides<Color>& edges = style.borderColor;
    const bool bordered =
        (style.borderWidth.top > 0 && edges.top.a > 0) || (style.borderWidth.right > 0 && edges.right.a > 0) ||
        (style.borderWidth.bottom > 0 && edges.bottom.a > 0) || (style.borderWidth.left > 0 && edges.left.a > 0);
    if (style.backgroundColor.a > 0 || style.backgroundGradient || !style.backgroundImage.empty() ||
        !style.boxShadow.empty() || bordered)
        state->drawn = true;
    cairo_t* cairo = state->cairo;
    const Ellipses outer =
        Fitted(Circular({style.borderRadius.topLeft * scale, style.borderRadius.topRight * scale,
                         style.borderRadius.bottomRight * scale, style.borderRadius.bottomLeft * scale}),
               box);
    const Sides<float> widths{style.borderWidth.top * scale, style.borderWidth.right * scale,
                              style.borderWidth.bottom * scale, style.borderWidth.left * scale};
    const Rect padding = Shrunk(box, widths);
    const Ellipses inner = Inner(outer, widths);

    // The first shadow is on top, so they are drawn from the last.
    for (auto shadow = style.boxShadow.rbegin(); shadow != style.boxShadow.rend(); ++shadow) {
        if (shadow->inset || shadow->color.a <= 0)
            continue;
        const float spread = shadow->spread * scale;
        const Rect shape =
            Inflated({box.x + shadow->offsetX * scale, box.y + shadow->offsetY * scale, box.width, box.height}, spread);
        if (Empty(shape))
            continue;
        const Ellipses corners = Fitted(Spread(outer, spread), shape);
        cairo_save(cairo);
        // An outer shadow shows only outside the box, so a translucent background does not reveal it.
        const float blur = shadow->blur * scale;
        cairo_new_path(cairo);
        const Rect reach = Inflated(shape, static_cast<float>(ShadowPadding(blur)) + 1);
        cairo_rectangle(cairo, reach.x, reach.y, reach.width, reach.height);
        AddRoundedRect(cairo, box, outer);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cairo);
        SetColor(cairo, shadow->color);
        if (blur < 0.5f) {
            AddRoundedRect(cairo, shape, corners);
            cairo_fill(cairo);
        } else {
            const ShadowKey key = ShadowKey::Of(shape.Size(), CornerRadii(corners), blur, false);
            const ShadowMask& mask = state->Mask(key);
            const Vec2 at = OnWholePixels(cairo, shape.Min() + mask.origin);
            cairo_mask_surface(cairo, mask.surface.get(), at.x, at.y);
        }
        cairo_restore(cairo);
    }

    cairo_new_path(cairo);
    if (style.backgroundColor.a > 0) {
        AddRoundedRect(cairo, box, outer);
        SetColor(cairo, style.backgroundColor);
        cairo_fill(cairo);
    }
    if (style.backgroundGradient && !style.backgroundGradient->stops.empty()) {
        // The gradient line runs through the centre at the angle, just long enough that the corners get the end
        // colours.
        const float radians = glm::radians(style.backgroundGradient->angle);
        const Vec2 direction{std::sin(radians), -std::cos(radians)};
        const float length = std::abs(box.width * direction.x) + std::abs(box.height * direction.y);
        const Vec2 from = box.Center() - direction * length * 0.5f, to = box.Center() + direction * length * 0.5f;
        cairo_pattern_t* gradient = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
        for (const GradientStop& stop : style.backgroundGradient->stops)
            cairo_pattern_add_color_stop_rgba(gradient, Clamp01(stop.position), stop.color.r, stop.color.g,
                                              stop.color.b, stop.color.a);
        AddRoundedRect(cairo, box, outer);
        cairo_set_source(cairo, gradient);
        cairo_fill(cairo);
        cairo_pattern_destroy(gradient);
    }
    if (!style.backgroundImage.empty())
        if (const Image* image = CachedImage(style.backgroundImage)) {
            cairo_save(cairo);
            cairo_new_path(cairo);
            AddRoundedRect(cairo, padding, inner);
            cairo_clip(cairo);
            DrawImage(*image, padding, style.backgroundFit, style.imageTint);
            cairo_restore(cairo);
        }

    for (auto shadow = style.boxShadow.rbegin(); shadow != style.boxShadow.rend(); ++shadow) {
        if (!shadow->inset || shadow->color.a <= 0 || Empty(padding))
            continue;
        const float spread = shadow->spread * scale, blur = shadow->blur * scale;
        const Rect hole = Inflated(
            {padding.x + shadow->offsetX * scale, padding.y + shadow->offsetY * scale, padding.width, padding.height},
            -spread);
        cairo_save(cairo);
        cairo_new_path(cairo);
        AddRoundedRect(cairo, padding, inner);
        cairo_clip(cairo);
        SetColor(cairo, shadow->color);
        if (Empty(hole)) {
            cairo_paint(cairo);
        } else {
            const Ellipses corners = Fitted(Spread(inner, -spread), hole);
            const ShadowKey key = ShadowKey::Of(hole.Size(), CornerRadii(corners), std::max(blur, 0.0f), true);
            const ShadowMask& mask = state->Mask(key);
            // The mask covers the hole and its blur; beyond it the shadow is solid.
            const Vec2 at = OnWholePixels(cairo, hole.Min() + mask.origin);
            const Rect covered{at.x, at.y, static_cast<float>(cairo_image_surface_get_width(mask.surface.get())),
                               static_cast<float>(cairo_image_surface_get_height(mask.surface.get()))};
            cairo_mask_surface(cairo, mask.surface.get(), covered.x, covered.y);
            cairo_new_path(cairo);
            const Rect reach = Inflated(padding, 1);
            cairo_rectangle(cairo, reach.x, reach.y, reach.width, reach.height);
            cairo_rectangle(cairo, covered.x, covered.y, covered.width, covered.height);
            cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cairo);
        }
        cairo_restore(cairo);
    }

    PaintBorders(cairo, box, outer, widths, style.borderColor);
}

} // namespace soma::ui

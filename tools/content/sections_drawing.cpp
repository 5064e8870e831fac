// Drawing one cross-section: the fills by the even-odd rule on a finer grid of samples, the outlines where two fills
// meet, and the scale bar and the letters of the sides in a small pixel font.
#include "tools/content/sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace soma::content {

namespace {

using enum LayerCode;

// Samples to a pixel along each side.
constexpr int kSamples = 3;

constexpr Pixel kGround{21, 24, 29, 255};
constexpr Pixel kMarks{214, 220, 228, 255};

// Later ranks paint over earlier ones: what lies within a muscle or an organ stays visible.
int PaintRank(LayerCode layer) {
    switch (layer) {
    case Skin:
    case Fascia:
        return 0;
    case SuperficialMuscle:
    case Muscle:
        return 1;
    case MiddleMuscle:
        return 2;
    case DeepMuscle:
        return 3;
    case Cartilage:
        return 5;
    case Joint:
        return 6;
    case Bone:
        return 7;
    case Vein:
        return 8;
    case Artery:
        return 9;
    case Nerve:
        return 10;
    default:
        return 4;
    }
}

// Neighbouring muscles of one colour stay apart by a slight change of shade, the same for a structure in every cut.
Pixel ShadeOf(const Structure& structure) {
    const Color color = LayerColor(structure.layers);
    std::uint32_t hash = 2166136261u;
    for (const char c : structure.latin)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const float shade = 0.9f + 0.2f * static_cast<float>(hash % 1000) / 999.0f;
    const auto channel = [shade](float value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value * shade * 255.0f), 0l, 255l));
    };
    return {channel(color.r), channel(color.g), channel(color.b), 255};
}

Pixel Darker(Pixel pixel, float factor) {
    return {static_cast<std::uint8_t>(pixel.r * factor), static_cast<std::uint8_t>(pixel.g * factor),
            static_cast<std::uint8_t>(pixel.b * factor), 255};
}

// Rows of five columns, the top row first; only what the pictures write.
struct Glyph {
    char character;
    std::array<std::uint8_t, 7> rows;
};

constexpr Glyph kGlyphs[]{
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
};

constexpr int kGlyphScale = 3;
constexpr int kGlyphAdvance = 6 * kGlyphScale;

void FillRect(Image& image, int x, int y, int width, int height, Pixel pixel) {
    for (int row = std::max(y, 0); row < std::min(y + height, image.height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, image.width); ++column)
            image.At(column, row) = pixel;
}

void DrawText(Image& image, int x, int y, std::string_view text, Pixel pixel) {
    for (const char character : text) {
        const auto glyph = std::ranges::find(kGlyphs, character, &Glyph::character);
        if (glyph != std::end(kGlyphs))
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if (glyph->rows[row] >> (4 - column) & 1)
                        FillRect(image, x + column * kGlyphScale, y + row * kGlyphScale, kGlyphScale, kGlyphScale,
                                 pixel);
        x += kGlyphAdvance;
    }
}

int TextWidth(std::string_view text) {
    return static_cast<int>(text.size()) * kGlyphAdvance - kGlyphScale;
}

// A bar of a round length near a sixth of the picture's width, and its length written beside it.
void DrawScale(Image& image, float mmPerPixel) {
    constexpr float kLengths[]{5, 10, 20, 50, 100, 200};
    float length = kLengths[0];
    for (const float candidate : kLengths)
        if (candidate / mmPerPixel <= image.width / 6.0f)
            length = candidate;
    const int bar = std::max(1, static_cast<int>(std::lround(length / mmPerPixel)));
    const int x = 28, y = image.height - 30;
    FillRect(image, x, y, bar, 4, kMarks);
    FillRect(image, x, y - 8, 3, 12, kMarks);
    FillRect(image, x + bar - 3, y - 8, 3, 12, kMarks);
    const std::string label =
        length >= 10 ? fmt::format("{} cm", static_cast<int>(length / 10)) : fmt::format("{} mm", length);
    DrawText(image, x + bar + 12, y - 14, label, kMarks);
}

// The sides as the picture shows them: seen from the feet, the body's right on the left.
void DrawSides(Image& image) {
    const Pixel pale = Darker(kMarks, 0.75f);
    const int height = 7 * kGlyphScale;
    DrawText(image, (image.width - TextWidth("A")) / 2, 10, "A", pale);
    DrawText(image, (image.width - TextWidth("P")) / 2, image.height - 10 - height, "P", pale);
    DrawText(image, 14, (image.height - height) / 2, "R", pale);
    DrawText(image, image.width - 14 - TextWidth("L"), (image.height - height) / 2, "L", pale);
}

Image Downsample(const std::vector<Pixel>& samples, int width, int height, int factor) {
    Image image(width, height);
    const int stride = width * factor;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const Pixel& pixel = samples[static_cast<std::size_t>(y * factor + sy) * stride + x * factor + sx];
                    r += pixel.r, g += pixel.g, b += pixel.b;
                }
            const int count = factor * factor;
            image.At(x, y) = {static_cast<std::uint8_t>(r / count), static_cast<std::uint8_t>(g / count),
                              static_cast<std::uint8_t>(b / count), 255};
        }
    return image;
}

} // namespace

SectionPicture DrawSection(const Body& body, std::span<const SectionOutline> outlines, const SectionFrame& frame) {
    const int width = kSectionWidth * kSamples, height = kSectionHeight * kSamples;
    // Metres of the plane to samples.
    const float scale = 1000.0f / frame.mmPerPixel * kSamples;
    const auto toSamples = [&](Vec2 point) {
        return Vec2((point.x - frame.centre.x) * scale + width * 0.5f,
                    (point.y - frame.centre.y) * scale + height * 0.5f);
    };

    std::vector<std::size_t> order(outlines.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::ranges::stable_sort(order, {}, [&](std::size_t index) {
        return PaintRank(body.structures[outlines[index].structure].PrimaryLayer());
    });

    // Which outline each sample shows, from 1; 0 for the ground.
    std::vector<std::uint16_t> owner(static_cast<std::size_t>(width) * height, 0);
    SectionPicture picture;
    picture.areas.assign(outlines.size(), 0);
    std::vector<std::vector<float>> crossings;
    for (const std::size_t index : order) {
        const SectionOutline& outline = outlines[index];
        float top = static_cast<float>(height), bottom = 0;
        for (const auto& segment : outline.segments)
            for (const Vec2 end : segment) {
                const float y = toSamples(end).y;
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        const int first = std::max(0, static_cast<int>(std::floor(top))),
                  last = std::min(height - 1, static_cast<int>(bottom));
        if (first > last)
            continue;
        crossings.assign(static_cast<std::size_t>(last - first + 1), {});
        // Each segment crosses the rows whose centres lie within its span, half-open so that a shared end counts once.
        for (const auto& segment : outline.segments) {
            const Vec2 a = toSamples(segment[0]), b = toSamples(segment[1]);
            if (a.y == b.y)
                continue;
            const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
            for (int row = std::max(first, static_cast<int>(std::ceil(low - 0.5f))); row <= last; ++row) {
                const float y = row + 0.5f;
                if (y >= high)
                    break;
                if (y < low)
                    continue;
                crossings[row - first].push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
            }
        }
        std::size_t painted = 0;
        for (int row = first; row <= last; ++row) {
            std::vector<float>& xs = crossings[row - first];
            std::ranges::sort(xs);
            for (std::size_t pair = 0; pair + 1 < xs.size(); pair += 2) {
                const int from = std::max(0, static_cast<int>(std::ceil(xs[pair] - 0.5f)));
                const int to = std::min(width - 1, static_cast<int>(std::ceil(xs[pair + 1] - 0.5f)) - 1);
                for (int column = from; column <= to; ++column)
                    owner[static_cast<std::size_t>(row) * width + column] = static_cast<std::uint16_t>(index + 1);
                painted += static_cast<std::size_t>(std::max(0, to - from + 1));
            }
        }
        picture.areas[index] = static_cast<float>(painted) / (static_cast<float>(width) * height);
    }

    std::vector<Pixel> shades{kGround};
    for (const SectionOutline& outline : outlines)
        shades.push_back(ShadeOf(body.structures[outline.structure]));
    std::vector<Pixel> samples(owner.size());
    for (std::size_t sample = 0; sample < owner.size(); ++sample)
        samples[sample] = shades[owner[sample]];
    // An outline where two fills meet, a sample wide on either side, in a darker shade of the fill.
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x + 1 < width; ++x) {
            const std::size_t here = static_cast<std::size_t>(y) * width + x;
            for (const std::size_t there : {here + 1, here + width})
                if (owner[here] != owner[there]) {
                    for (const std::size_t edge : {here, there})
                        if (owner[edge] != 0)
                            samples[edge] = Darker(shades[owner[edge]], 0.55f);
                }
        }
    picture.full = Downsample(samples, kSectionWidth, kSectionHeight, kSamples);
    // The preview is taken from the picture before its marks, which it is too small to show.
    std::vector<Pixel> fullPixels = picture.full.pixels;
    picture.preview = Downsample(fullPixels, kPreviewWidth, kPreviewHeight, kSectionWidth / kPreviewWidth);
    DrawScale(picture.full, frame.mmPerPixel);
    DrawSides(picture.full);
    return picture;
}

} // namespace soma::content

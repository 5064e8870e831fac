/*
 * Picks the parts of one layer group out of a body, finds the box a body fills and renders rows of
 * pictures through a studio that the caller owns. The frame comes in separately from the parts, so
 * that a small group can be drawn at the scale of the whole body. Both sheets go through the same
 * viewpoints in the same order and join the finished images at the end.
 */
#include "tools/pictures/body_sheets.h"

#include <fmt/format.h>

namespace soma::pictures {

namespace {

using content::Viewpoint;

constexpr Pixel kSheetBackground{0xF4, 0xF6, 0xF8, 255};
constexpr int kGap = 8;

std::string_view ViewName(Viewpoint viewpoint) {
    switch (viewpoint) {
    case Viewpoint::Front:
        return "front";
    case Viewpoint::Right:
        return "right side";
    case Viewpoint::Back:
        return "back";
    case Viewpoint::Left:
        return "left side";
    case Viewpoint::FrontRight:
        return "front right";
    }
    // Reached by a viewpoint without a case above, which then has an empty name in its caption.
    return "";
}

std::string Capitalised(std::string_view text) {
    std::string capitalised(text);
    // The front of an empty string must not be touched. The character goes through unsigned char
    // because toupper is undefined for negative values.
    if (!capitalised.empty())
        capitalised.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised.front())));
    return capitalised;
}

// Room below the feet for captions, which would otherwise stand over them.
Bounds WithRoomBelow(const Bounds& frame) {
    Bounds below = frame;
    // Only the lower edge moves: a frame 1.8 high reaches 0.144 further down.
    below.min.y -= frame.Size().y * 0.08f;
    return below;
}

} // namespace

std::vector<content::PicturePart> PartsOf(std::span<const BodyPart> body, const LayerGroup& group) {
    std::vector<content::PicturePart> parts;
    for (const BodyPart& part : body)
        if (InGroup(group, part))
            parts.push_back({part.mesh, part.color});
    return parts;
}

std::optional<Bounds> BoundsOf(std::span<const BodyPart> body) {
    // Stays empty until the first part, so that no box around the origin slips into the result.
    std::optional<Bounds> bounds;
    for (const BodyPart& part : body)
        Encapsulate(bounds, part.mesh->LocalBounds());
    return bounds;
}

Image BodySheet(content::PictureStudio& studio, std::span<const content::PicturePart> parts, const Bounds& frame,
                const std::string& credit) {
    std::vector<Image> views;
    for (const Viewpoint viewpoint : kSheetViews) {
        // Without a caption the frame needs no extra room, so the body fills more of the view.
        if (credit.empty())
            views.push_back(studio.Render(parts, {.viewpoint = viewpoint, .bounds = frame}));
        else
            views.push_back(
                studio.Render(parts, {.viewpoint = viewpoint,
                                      .bounds = WithRoomBelow(frame),
                                      .caption = fmt::format("{}. {}", Capitalised(ViewName(viewpoint)), credit)}));
    }
    return content::SideBySide(views, kGap, kSheetBackground);
}

Image ComparisonSheet(content::PictureStudio& studio, std::span<const content::PicturePart> ours,
                      std::span<const content::PicturePart> theirs, const Bounds& frame, const std::string& credit) {
    // Both bodies are rendered with this one frame, which keeps their sizes comparable.
    const Bounds below = WithRoomBelow(frame);
    std::vector<Image> views;
    for (const Viewpoint viewpoint : kSheetViews) {
        const std::string_view view = ViewName(viewpoint);
        // Ours goes in before theirs for each viewpoint, so the row reads as pairs: front, front,
        // right, right, back, back.
        views.push_back(studio.Render(
            ours, {.viewpoint = viewpoint, .bounds = below, .caption = fmt::format("Built-in body, {}", view)}));
        views.push_back(studio.Render(
            theirs, {.viewpoint = viewpoint, .bounds = below, .caption = fmt::format("Scan, {}. {}", view, credit)}));
    }
    return content::SideBySide(views, kGap, kSheetBackground);
}

} // namespace soma::pictures

/*
 * Chooses which picture an element shows and works out its size and content box. A picture given
 * by SetImage hides the resource path; otherwise Picture asks the UiSystem for the path at each
 * call, from both Measure and PaintContent. Changes that can alter the natural size mark the
 * measure dirty, while a new fit only repaints.
 */
#include "engine/ui/image_element.h"

#include "engine/ui/ui_system.h"

namespace soma::ui {

void ImageElement::SetSource(std::string path) {
    // The same path still counts as a change while a picture from SetImage is held, since dropping
    // that one brings the path back into view.
    if (path != source || image) {
        source = std::move(path);
        image.reset();
        MarkMeasureDirty();
    }
}

void ImageElement::SetImage(std::shared_ptr<const Image> picture) {
    image = std::move(picture);
    MarkMeasureDirty();
}

void ImageElement::SetFit(ImageFit value) {
    if (value != fit) {
        fit = value;
        MarkRepaint();
    }
}

const Image* ImageElement::Picture() {
    if (image)
        return image.get();
    if (source.empty() || !System())
        return nullptr;
    return System()->LoadImage(source);
}

bool ImageElement::SetAttribute(std::string_view attribute, std::string_view value) {
    if (attribute == "src") {
        SetSource(std::string(value));
        return true;
    }
    if (attribute == "fit") {
        constexpr std::pair<std::string_view, ImageFit> kFits[] = {
            {"contain", ImageFit::Contain}, {"cover", ImageFit::Cover}, {"fill", ImageFit::Fill}};
        const auto* found = std::ranges::find(kFits, value, &std::pair<std::string_view, ImageFit>::first);
        if (found == std::end(kFits))
            return false;
        SetFit(found->second);
        return true;
    }
    return Element::SetAttribute(attribute, value);
}

Vec2 ImageElement::Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) {
    // A picture's pixel counts as a style pixel, kept in proportion when one side is given.
    const Image* picture = Picture();
    // An empty side would divide by zero in the proportions below, so such a picture is sized like
    // none at all.
    if (!picture || picture->width == 0 || picture->height == 0)
        return {widthMode == MeasureMode::Exactly ? width : 0, heightMode == MeasureMode::Exactly ? height : 0};
    const Vec2 natural(picture->width, picture->height);
    // A picture of 200 by 100 given a width of exactly 50 becomes 50 by 25.
    if (widthMode == MeasureMode::Exactly && heightMode != MeasureMode::Exactly)
        return {width, width * natural.y / natural.x};
    if (heightMode == MeasureMode::Exactly && widthMode != MeasureMode::Exactly)
        return {height * natural.x / natural.y, height};
    // Here either both sides are exact, and both are taken as given, or neither is. Then 200 by
    // 100 in a width of at most 80 becomes 80 by 40.
    Vec2 size = natural;
    if (widthMode == MeasureMode::Exactly)
        size.x = width;
    else if (widthMode == MeasureMode::AtMost && size.x > width)
        size = {width, width * natural.y / natural.x};
    if (heightMode == MeasureMode::Exactly)
        size.y = height;
    return size;
}

void ImageElement::PaintContent(Canvas& canvas, const PaintInfo& info) {
    const Image* picture = Picture();
    if (!picture)
        return;
    const ComputedStyle& style = Style();
    const float s = info.scale;
    // The style's lengths are style pixels and info.box is in physical ones, so the width is
    // scaled back before the paddings resolve against it, top and bottom included.
    const float reference = info.box.width / s;
    const float left = (style.padding.left.Resolve(reference) + style.borderWidth.left) * s;
    const float top = (style.padding.top.Resolve(reference) + style.borderWidth.top) * s;
    const float right = (style.padding.right.Resolve(reference) + style.borderWidth.right) * s;
    const float bottom = (style.padding.bottom.Resolve(reference) + style.borderWidth.bottom) * s;
    // Paddings and borders wider than the box leave an empty rectangle, for which DrawImage paints
    // nothing.
    const Rect content{info.box.x + left, info.box.y + top, std::max(info.box.width - left - right, 0.0f),
                       std::max(info.box.height - top - bottom, 0.0f)};
    const Corners radii{style.borderRadius.topLeft * s, style.borderRadius.topRight * s,
                        style.borderRadius.bottomRight * s, style.borderRadius.bottomLeft * s};
    canvas.DrawImage(*picture, content, fit, style.imageTint, radii);
}

} // namespace soma::ui

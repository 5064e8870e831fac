#include "engine/ui/label.h"

namespace soma::ui {
namespace {

bool TextStyleDiffers(const ComputedStyle& a, const ComputedStyle& b) {
    return a.color != b.color || a.fontFamily != b.fontFamily || a.fontSize != b.fontSize ||
           a.fontWeight != b.fontWeight || a.fontStyle != b.fontStyle || a.lineHeight != b.lineHeight ||
           a.letterSpacing != b.letterSpacing || a.textAlign != b.textAlign || a.whiteSpace != b.whiteSpace ||
           a.textOverflow != b.textOverflow || a.lineClamp != b.lineClamp;
}

// Layout rounds to the pixel grid; a text must not wrap for want of a fraction of a pixel.
constexpr float kSlack = 0.5f;

} // namespace

void Label::SetText(std::string value) {
    if (value != text) {
        text = std::move(value);
        TextChanged();
    }
}

void Label::SetRichText(bool value) {
    if (value != rich) {
        rich = value;
        TextChanged();
    }
}

bool Label::SetAttribute(std::string_view attribute, std::string_view value) {
    if (attribute == "text") {
        SetText(std::string(value));
        return true;
    }
    if (attribute == "rich" && (value == "true" || value == "false")) {
        SetRichText(value == "true");
        return true;
    }
    return Element::SetAttribute(attribute, value);
}

void Label::TextChanged() {
    laidOut.reset();
    MarkMeasureDirty();
}

void Label::OnStyleResolved() {
    if (laidOut && (TextStyleDiffers(laidOutStyle, Style()) || laidOutScale != DisplayScale())) {
        const bool resize = laidOutStyle.color == Style().color || laidOutScale != DisplayScale();
        laidOut.reset();
        if (resize)
            MarkMeasureDirty();
    }
}

const TextLayout& Label::LayoutFor(std::optional<float> width) {
    const float scale = DisplayScale();
    const bool sameWidth =
        width.has_value() == laidOutWidth.has_value() && (!width || std::abs(*width - *laidOutWidth) < 0.01f);
    if (!laidOut || !sameWidth || laidOutScale != scale) {
        const ComputedStyle& style = Style();
        const bool ellipsis = style.textOverflow == TextOverflow::Ellipsis;
        const int maxLines = !ellipsis ? 0 : style.whiteSpace == WhiteSpace::NoWrap ? 1 : style.lineClamp;
        laidOut.emplace(ShownText(), style,
                        TextOptions{.rich = rich, .wrapWidth = width, .maxLines = maxLines, .scale = scale});
        laidOutWidth = width;
        laidOutStyle = style;
        laidOutScale = scale;
    }
    return *laidOut;
}

Vec2 Label::Measure(float width, MeasureMode widthMode, float, MeasureMode) {
    const float scale = DisplayScale();
    std::optional<float> wrap;
    if (widthMode != MeasureMode::Undefined && std::isfinite(width))
        wrap = (width + kSlack) * scale;
    const Vec2 size = LayoutFor(wrap).Size() / scale;
    const Vec2 rounded = glm::ceil(size * scale) / scale;
    if (widthMode == MeasureMode::Exactly)
        return {width, rounded.y};
    if (widthMode == MeasureMode::AtMost)
        return {std::min(rounded.x, width), rounded.y};
    return rounded;
}

Rect Label::TextBox(const PaintInfo& info) const {
    const ComputedStyle& style = Style();
    const float scale = info.scale;
    const Rect& box = info.box;
    const float reference = box.width / scale;
    const float left = (style.padding.left.Resolve(reference) + style.borderWidth.left) * scale;
    const float right = (style.padding.right.Resolve(reference) + style.borderWidth.right) * scale;
    const float top = (style.padding.top.Resolve(reference) + style.borderWidth.top) * scale;
    const float bottom = (style.padding.bottom.Resolve(reference) + style.borderWidth.bottom) * scale;
    return {box.x + left, box.y + top, std::max(box.width - left - right, 0.0f),
            std::max(box.height - top - bottom, 0.0f)};
}

void Label::PaintContent(Canvas& canvas, const PaintInfo& info) {
    const std::string shown = ShownText();
    if (shown.empty() || !Children().empty())
        return;
    const Rect textBox = TextBox(info);
    const TextLayout& layout = LayoutFor(textBox.width + kSlack * info.scale);
    canvas.DrawText(layout, textBox.Min());
}

std::optional<std::string> Label::LinkAt(Vec2 position) {
    if (!rich || std::isnan(LayoutRect().x))
        return std::nullopt;
    const float scale = DisplayScale();
    const PaintInfo info{.box = {0, 0, LayoutRect().width * scale, LayoutRect().height * scale}, .scale = scale};
    const Rect textBox = TextBox(info);
    const TextLayout& layout = LayoutFor(textBox.width + kSlack * scale);
    return layout.LinkAt(WorldToLocal(position) * scale - textBox.Min());
}

bool Label::IsEllipsized() {
    if (std::isnan(LayoutRect().x))
        return false;
    const float scale = DisplayScale();
    const PaintInfo info{.box = {0, 0, LayoutRect().width * scale, LayoutRect().height * scale}, .scale = scale};
    return LayoutFor(TextBox(info).width + kSlack * scale).IsEllipsized();
}

bool Label::HandleDefault(Event& event) {
    if (auto* click = dynamic_cast<ClickEvent*>(&event); click && rich) {
        if (auto link = LinkAt(click->position)) {
            LinkClickedEvent linkEvent;
            linkEvent.link = std::move(*link);
            Send(linkEvent);
            return true;
        }
    }
    return false;
}

} // namespace soma::ui

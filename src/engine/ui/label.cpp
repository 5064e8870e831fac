/*
 * Measures and paints text through LayoutFor, which keeps two layouts: natural, the text on one
 * line, and wrapped, the text laid out to wrappedWidth. Both belong to the text, style and scale
 * they were made with: TextChanged drops them for the text, OnStyleResolved and LayoutFor for the
 * other two. LayoutFor works in physical pixels, so callers multiply by the scale and add the same
 * kSlack, or painting and link hits could break lines otherwise than measuring did.
 */
#include "engine/ui/label.h"

#include "engine/ui/ui_system.h"

namespace soma::ui {
namespace {

// What changes the size of the text, as its colour does not.
bool TextShapeDiffers(const ComputedStyle& a, const ComputedStyle& b) {
    // A property that moves line breaks or glyphs must be listed here, or a change of it would
    // keep the old layout and size.
    return a.fontFamily != b.fontFamily || a.fontSize != b.fontSize || a.fontWeight != b.fontWeight ||
           a.fontStyle != b.fontStyle || a.lineHeight != b.lineHeight || a.letterSpacing != b.letterSpacing ||
           a.textAlign != b.textAlign || a.whiteSpace != b.whiteSpace || a.textOverflow != b.textOverflow ||
           a.lineClamp != b.lineClamp;
}

bool TextStyleDiffers(const ComputedStyle& a, const ComputedStyle& b) {
    return a.color != b.color || TextShapeDiffers(a, b);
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

// LayoutFor compares style and scale but not the text, so a subclass whose ShownText gives
// something new must call this.
void Label::TextChanged() {
    natural.reset();
    wrapped.reset();
    MarkMeasureDirty();
}

void Label::OnStyleResolved() {
    if ((natural || wrapped) && (TextStyleDiffers(laidOutStyle, Style()) || laidOutScale != DisplayScale())) {
        // A new colour alone leaves the size; a new weight with it does not, as a selected tab's label shows.
        const bool resize = TextShapeDiffers(laidOutStyle, Style()) || laidOutScale != DisplayScale();
        // laidOutStyle keeps the old style here; LayoutFor takes over the new one when it next
        // lays the text out.
        natural.reset();
        wrapped.reset();
        if (resize)
            MarkMeasureDirty();
    }
}

// The reference points into natural or wrapped and holds only until a later call or a change of
// text replaces that layout.
const TextLayout& Label::LayoutFor(std::optional<float> width, float* offset) {
    const float scale = DisplayScale();
    const ComputedStyle& style = Style();
    if (laidOutScale != scale || TextStyleDiffers(laidOutStyle, style)) {
        natural.reset();
        wrapped.reset();
        laidOutStyle = style;
        laidOutScale = scale;
    }
    const bool ellipsis = style.textOverflow == TextOverflow::Ellipsis;
    // lineClamp counts only with an ellipsis, and text that may not wrap is then held to one line.
    const int maxLines = !ellipsis ? 0 : style.whiteSpace == WhiteSpace::NoWrap ? 1 : style.lineClamp;
    const auto make = [&](std::optional<float> wrap) -> std::shared_ptr<const TextLayout> {
        const TextOptions options{.rich = rich, .wrapWidth = wrap, .maxLines = maxLines, .scale = scale};
        if (UiSystem* system = System())
            return system->LayoutText(ShownText(), style, options);
        return std::make_shared<const TextLayout>(ShownText(), style, options);
    };
    if (offset)
        *offset = 0;
    // A natural layout 120 wide serves any width from 120 up; at 100 the text goes on to be
    // wrapped. With a width given and no natural yet, the text is laid out to that width first.
    if (!width || (natural && natural->Size().x <= *width)) {
        if (!natural)
            natural = make(std::nullopt);
        if (width && offset) {
            // In a width of 200, a text 120 wide moves by 40 when centred and by 80 at the right.
            const float room = *width - natural->Size().x;
            *offset = style.textAlign == TextAlign::Center ? room / 2 : style.textAlign == TextAlign::Right ? room : 0;
        }
        if (!width || natural->Size().x <= *width)
            return *natural;
    }
    // Layout rounds boxes to the pixel grid: a text laid out a pixel or two narrower still fits as it was measured.
    if (wrapped && wrapped->Size().x <= *width && *width <= wrappedWidth + 2 * scale && *width >= wrappedWidth - 0.01f)
        return *wrapped;
    auto made = make(width);
    // A word longer than the width stays one line that does not fit: it is kept as the wrapped layout instead.
    if (made->LineCount() == 1 && !made->IsEllipsized() && !ellipsis && style.textAlign == TextAlign::Left &&
        made->Size().x <= *width) {
        // One line at the left is the text's own layout, good for any width at least as wide. Aligned otherwise, it
        // lies where its width put it.
        natural = std::move(made);
        // This goes one level deep at most: natural is now set and fits the width, so the first
        // branch returns it.
        return LayoutFor(width, offset);
    }
    wrapped = std::move(made);
    // The width asked for, not the text's own: at scale 1, a layout made for 300 is used again
    // from 299.99 to 302 if its text fits.
    wrappedWidth = *width;
    return *wrapped;
}

Vec2 Label::Measure(float width, MeasureMode widthMode, float, MeasureMode) {
    const float scale = DisplayScale();
    std::optional<float> wrap;
    // An unbounded width asks for the one-line layout. At scale 2 a width of 100 allows 201
    // physical pixels.
    if (widthMode != MeasureMode::Undefined && std::isfinite(width))
        wrap = (width + kSlack) * scale;
    const Vec2 size = LayoutFor(wrap).Size() / scale;
    // Rounded up to whole physical pixels so that the box holds the text: 30.3 at scale 2 is 60.6,
    // then 61, and gives 30.5.
    const Vec2 rounded = glm::ceil(size * scale) / scale;
    if (widthMode == MeasureMode::Exactly)
        return {width, rounded.y};
    // The slack lets a line be up to half a style pixel wider than allowed, which must not be
    // reported.
    if (widthMode == MeasureMode::AtMost)
        return {std::min(rounded.x, width), rounded.y};
    return rounded;
}

std::optional<float> Label::AutomaticMinimumWidth() {
    const Element* parent = Parent();
    const ComputedStyle& style = Style();
    if (!parent || !Children().empty() || ShownText().empty() || style.position == Position::Absolute)
        return std::nullopt;
    // Only in a row is the width the side that flex shrinking takes from.
    const FlexDirection direction = parent->Style().flexDirection;
    if (direction != FlexDirection::Row && direction != FlexDirection::RowReverse)
        return std::nullopt;
    if (!style.width.IsAuto() || style.flexShrink <= 0 || style.overflow == Overflow::Hidden)
        return std::nullopt;
    const bool wraps = style.whiteSpace == WhiteSpace::Normal;
    if (!wraps && style.textOverflow == TextOverflow::Ellipsis)
        return std::nullopt;
    const float scale = DisplayScale();
    const TextLayout& natural = LayoutFor(std::nullopt);
    const float content = std::ceil(wraps ? natural.MinContentWidth() : natural.Size().x) / scale;
    const float reference = parent->LayoutRect().width;
    const float around = style.padding.left.Resolve(std::isfinite(reference) ? reference : 0) +
                         style.padding.right.Resolve(std::isfinite(reference) ? reference : 0) +
                         style.borderWidth.left + style.borderWidth.right;
    return content + around;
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
    float offset = 0;
    const TextLayout& layout = LayoutFor(textBox.width + kSlack * info.scale, &offset);
    canvas.DrawText(layout, textBox.Min() + Vec2(offset, 0));
}

std::optional<std::string> Label::LinkAt(Vec2 position) {
    if (!rich || std::isnan(LayoutRect().x))
        return std::nullopt;
    const float scale = DisplayScale();
    const PaintInfo info{.box = {0, 0, LayoutRect().width * scale, LayoutRect().height * scale}, .scale = scale};
    const Rect textBox = TextBox(info);
    float offset = 0;
    const TextLayout& layout = LayoutFor(textBox.width + kSlack * scale, &offset);
    // At scale 2, a local point (15, 8) with the text box at (10, 6) and an offset of 4 asks the
    // layout about (16, 10).
    return layout.LinkAt(WorldToLocal(position) * scale - textBox.Min() - Vec2(offset, 0));
}

bool Label::IsEllipsized() {
    if (std::isnan(LayoutRect().x))
        return false;
    const float scale = DisplayScale();
    const PaintInfo info{.box = {0, 0, LayoutRect().width * scale, LayoutRect().height * scale}, .scale = scale};
    return LayoutFor(TextBox(info).width + kSlack * scale).IsEllipsized();
}

// Only a click on a link counts as handled; other events, and clicks beside a link, return false.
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

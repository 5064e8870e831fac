// Text, plain or rich, that wraps or ends in an ellipsis as its style says. Rich text's links can be hit and raise
// LinkClickedEvent when clicked.
#pragma once

#include "engine/ui/element.h"
#include "engine/ui/paint/text_layout.h"

namespace soma::ui {

class Label : public Element {
public:
    explicit Label(std::string text = {}) : text(std::move(text)) {}
    std::string_view TypeName() const override { return "Label"; }

    const std::string& Text() const { return text; }
    void SetText(std::string value);
    // Rich text is markup; text from outside goes through EscapeRichText.
    bool IsRichText() const { return rich; }
    void SetRichText(bool value);

    // The link under a window position in style pixels, if the text is rich and has one there.
    std::optional<std::string> LinkAt(Vec2 position);
    // Whether the text is cut short by an ellipsis, after layout.
    bool IsEllipsized();

public:
    bool SetAttribute(std::string_view attribute, std::string_view value) override;

protected:
    bool HandleDefault(Event& event) override;
    bool HasMeasure() const override { return true; }
    Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) override;
    // Text that may wrap keeps its longest word, and a line that may not its whole length, unless it ends in an
    // ellipsis where it is cut.
    std::optional<float> AutomaticMinimumWidth() override;
    void PaintContent(Canvas& canvas, const PaintInfo& info) override;
    void OnStyleResolved() override;

    // The text as it is shown, which a subclass may change.
    virtual std::string ShownText() const { return text; }
    // The box the text lies in, from the element's border box, in physical pixels.
    Rect TextBox(const PaintInfo& info) const;
    // Drops the laid out text when something it depends on changed.
    void TextChanged();
    // Laid out to a width in physical pixels; unset for one line of any length. A text that fits the width keeps
    // its one-line layout, moved by `offset` for its alignment, since shaping text again is what costs.
    const TextLayout& LayoutFor(std::optional<float> width, float* offset = nullptr);

private:
    std::string text;
    bool rich = false;
    std::shared_ptr<const TextLayout> natural;
    std::shared_ptr<const TextLayout> wrapped;
    float wrappedWidth = 0;
    ComputedStyle laidOutStyle;
    float laidOutScale = 0;
};

} // namespace soma::ui

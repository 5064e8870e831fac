// A field of editable text, on one line or several, plain or hidden as a password. It has a caret and a selection,
// moves by character or by word, cuts, copies and pastes through the window's clipboard, and shows what an input
// method composes before it commits it.
#pragma once

#include "engine/ui/element.h"
#include "engine/ui/paint/text_layout.h"

namespace soma::ui {

class TextField final : public Element {
public:
    // How long the caret shows and hides while it blinks.
    static constexpr Seconds kBlinkPeriod{0.53};

    TextField();
    std::string_view TypeName() const override { return "TextField"; }

    const std::string& Value() const { return value; }
    // Raises ChangeEvent<std::string> when the value changes.
    void SetValue(std::string text);
    void SetValueWithoutNotify(std::string text);
    const std::string& Placeholder() const { return placeholder; }
    void SetPlaceholder(std::string text);
    bool IsMultiline() const { return multiline; }
    void SetMultiline(bool value);
    bool IsPassword() const { return password; }
    void SetPassword(bool value);
    bool IsReadOnly() const { return readOnly; }
    void SetReadOnly(bool value) { readOnly = value; }
    // In characters; 0 for no limit.
    void SetMaxLength(int characters) { maxLength = characters; }

    // Byte offsets into the value. The selection lies between the anchor and the caret.
    std::size_t Caret() const { return caret; }
    std::size_t SelectionAnchor() const { return anchor; }
    void Select(std::size_t from, std::size_t to);
    void SelectAll() { Select(0, value.size()); }
    std::string SelectedText() const;
    // What the input method shows, not yet part of the value.
    const std::string& Composition() const { return composition; }
    void SetComposition(std::string text);

public:
    bool SetAttribute(std::string_view attribute, std::string_view text) override;

protected:
    bool HandleDefault(Event& event) override;
    bool HasMeasure() const override { return true; }
    Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) override;
    void PaintContent(Canvas& canvas, const PaintInfo& info) override;
    void OnStyleResolved() override;

private:
    bool HandleKey(const KeyDownEvent& key);
    void Insert(std::string_view text);
    void Erase(std::size_t from, std::size_t to);
    void Edit(std::string text, std::size_t newCaret);
    void MoveCaret(std::size_t index, bool extend);
    void CaretMoved();
    void StartBlinking();
    Rect TextBox(const PaintInfo& info) const;
    // The text as laid out, and the place of a value offset in it.
    const TextLayout& Layout(float width);
    std::size_t ShownIndex(std::size_t index) const;
    std::size_t ValueIndex(std::size_t shown) const;
    std::size_t IndexAt(Vec2 position);

    std::string value;
    std::string placeholder;
    std::string composition;
    bool multiline = false;
    bool password = false;
    bool readOnly = false;
    int maxLength = 0;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    float scrollX = 0; // Physical pixels that a line longer than the field is moved left.
    float scrollY = 0;
    Seconds caretMoved{};
    Seconds lastPress{-1e9};
    std::optional<int> selectingPointer;
    ScheduledItem blinking;
    std::optional<Rect> inputArea; // As the window was last told.
    std::optional<TextLayout> laidOut;
    float laidOutWidth = -1;
    float laidOutScale = 0;
};

} // namespace soma::ui

/*
 * Lets the user edit a text on one line or several, with selection, clipboard, input method and
 * password display. HandleDefault receives the events: keys and presses move the caret, while
 * typed, pasted and erased text goes through Insert or Erase to Edit, which replaces the value and
 * sends a ChangeEvent. The selection lies between anchor and caret, both byte offsets into value,
 * and is empty when they are equal. Layout builds the shown text when it is needed and keeps it in
 * laidOut, so code that changes what is shown must reset laidOut. PaintContent scrolls to the
 * caret before it draws.
 */
#include "engine/ui/text_field.h"

#include "engine/text/text.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/ui_system.h"

#include <charconv>

namespace soma::ui {
namespace {

// What a one-line field keeps of pasted or typed text: line breaks become spaces, other control characters go.
std::string Sanitized(std::string_view text, bool multiline) {
    std::string kept;
    // Works on bytes. Those from 0x80 up, which make up multi-byte UTF-8 characters, are kept
    // thanks to the unsigned cast below; as signed characters they would be less than 0x20 and be
    // dropped.
    for (const char character : text) {
        if (character == '\n' || character == '\r')
            kept += multiline && character == '\n' ? '\n' : ' ';
        else if (character == '\t')
            kept += ' ';
        else if (static_cast<unsigned char>(character) >= 0x20 && character != 0x7F)
            kept += character;
    }
    if (multiline)
        std::erase(kept, '\r');
    return kept;
}

// Used when the theme sets no --selection, or one that ParseColor cannot read.
constexpr Color kSelection = Color::FromHex(0x006BFF, 0.3f);

// A colour that the theme gives through a custom property, or the fallback.
Color ThemeColor(const Element& element, std::string_view property, Color fallback) {
    const auto value = element.CustomProperty(property);
    return value ? ParseColor(*value).value_or(fallback) : fallback;
}

} // namespace

TextField::TextField() {
    SetFocusable(true);
}

// Sends a ChangeEvent only if the sanitized text differs from the value. Neither readOnly nor
// maxLength holds here: they limit the user's edits, through Insert and Erase.
void TextField::SetValue(std::string text) {
    text = Sanitized(text, multiline);
    if (text == value)
        return;
    ChangeEvent<std::string> change;
    change.previousValue = value;
    SetValueWithoutNotify(std::move(text));
    change.newValue = value;
    Send(change);
}

void TextField::SetValueWithoutNotify(std::string text) {
    text = Sanitized(text, multiline);
    if (text == value)
        return;
    // The selection collapses. With the caret at 2, a new value of 5 bytes puts both ends at 5,
    // and an empty one puts them at 0.
    value = std::move(text);
    caret = anchor = std::min(caret, value.size());
    // A byte offset may now fall inside a character: put it at the end, which is always a boundary.
    if (caret != 0 && caret != value.size())
        caret = anchor = value.size();
    laidOut.reset();
    MarkMeasureDirty();
}

// A repaint is enough: the hint is laid out anew at each paint and plays no part in Measure.
void TextField::SetPlaceholder(std::string text) {
    placeholder = std::move(text);
    MarkRepaint();
}

// The present value is not sanitized again, so a text with line breaks has to be set after this is
// turned on.
void TextField::SetMultiline(bool enabled) {
    multiline = enabled;
    laidOut.reset();
    MarkMeasureDirty();
}

void TextField::SetPassword(bool enabled) {
    password = enabled;
    laidOut.reset();
    MarkMeasureDirty();
}

// Returns false for a value that cannot be read, and leaves names it does not know to Element. A
// value given here sends no ChangeEvent.
bool TextField::SetAttribute(std::string_view attribute, std::string_view text) {
    const auto flag = [&](void (TextField::*set)(bool)) {
        if (text != "true" && text != "false")
            return false;
        (this->*set)(text == "true");
        return true;
    };
    if (attribute == "value" || attribute == "text") {
        SetValueWithoutNotify(std::string(text));
        return true;
    }
    if (attribute == "placeholder") {
        SetPlaceholder(std::string(text));
        return true;
    }
    if (attribute == "multiline")
        return flag(&TextField::SetMultiline);
    if (attribute == "password")
        return flag(&TextField::SetPassword);
    if (attribute == "readonly")
        return flag(&TextField::SetReadOnly);
    if (attribute == "maxlength") {
        int length = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        // The number must fill the text, so "12a" and empty text fail. 0 is allowed and means no
        // limit, as Insert tests for more than 0; a value that is already longer stays as it is.
        if (error != std::errc() || end != text.data() + text.size() || length < 0)
            return false;
        maxLength = length;
        return true;
    }
    return Element::SetAttribute(attribute, text);
}

// Offsets past the end are clamped, but not moved to a character boundary, so the caller must pass
// boundaries. `from` may be the greater one: the caret goes to `to`, the end that Shift then
// moves.
void TextField::Select(std::size_t from, std::size_t to) {
    anchor = std::min(from, value.size());
    caret = std::min(to, value.size());
    CaretMoved();
}

std::string TextField::SelectedText() const {
    const auto [from, to] = std::minmax(anchor, caret);
    return value.substr(from, to - from);
}

// The composition is never part of value; Layout only shows it at the caret. Starting one over a
// selection erases the selection first, which sends a ChangeEvent of its own.
void TextField::SetComposition(std::string text) {
    if (text == composition)
        return;
    if (!text.empty() && anchor != caret)
        Erase(std::min(anchor, caret), std::max(anchor, caret));
    composition = std::move(text);
    laidOut.reset();
    CaretMoved();
}

void TextField::OnStyleResolved() {
    // The layout was built from the old style.
    laidOut.reset();
}

// Editing.

void TextField::Edit(std::string text, std::size_t newCaret) {
    // Expects text that is already sanitized and a caret on a character boundary within it.
    ChangeEvent<std::string> change;
    change.previousValue = value;
    value = std::move(text);
    caret = anchor = newCaret;
    laidOut.reset();
    MarkMeasureDirty();
    CaretMoved();
    change.newValue = value;
    // Sent last, so that handlers find the value, caret and layout state already updated.
    Send(change);
}

void TextField::Insert(std::string_view typed) {
    if (readOnly)
        return;
    std::string text = Sanitized(typed, multiline);
    const auto [from, to] = std::minmax(anchor, caret);
    if (maxLength > 0) {
        // Counted with text::Length, not in bytes, and without the selection, which the new text
        // replaces. With a limit of 5 and "ell" selected in "hello", 2 are kept and there is room
        // for 3: typing "abcd" gives "habco".
        const std::size_t kept = text::Length(value) - text::Length(std::string_view(value).substr(from, to - from));
        // The value may already be over the limit, since SetValue does not apply it; the
        // subtraction would then wrap around, being unsigned.
        const std::size_t room = kept >= static_cast<std::size_t>(maxLength) ? 0 : maxLength - kept;
        text = std::string(text::Left(text, room));
    }
    // With a selection, even empty text goes on and replaces it.
    if (text.empty() && from == to)
        return;
    std::string edited = value.substr(0, from) + text + value.substr(to);
    Edit(std::move(edited), from + text.size());
}

// An empty range is no edit and sends no event.
void TextField::Erase(std::size_t from, std::size_t to) {
    if (readOnly || from >= to)
        return;
    Edit(value.substr(0, from) + value.substr(to), from);
}

void TextField::MoveCaret(std::size_t index, bool extend) {
    caret = std::min(index, value.size());
    if (!extend)
        anchor = caret;
    CaretMoved();
}

// PaintContent counts the blinking from this time, so the caret shows at once after each move.
void TextField::CaretMoved() {
    caretMoved = Now();
    MarkRepaint();
}

// The timer only asks for repaints; PaintContent works out from the clock whether the caret shows.
// The old timer is cancelled first so that two never run together.
void TextField::StartBlinking() {
    blinking.Cancel();
    blinking = Schedule([this] { MarkRepaint(); }, kBlinkPeriod, kBlinkPeriod);
    CaretMoved();
}

// Returns whether the field used the key.
bool TextField::HandleKey(const KeyDownEvent& key) {
    if (!composition.empty())
        return true; // The input method has the keys while it composes.
    const bool shift = key.modifiers.shift;
    const bool control = key.modifiers.control;
    // minmax returns references, so from and to follow anchor and caret. They are passed on by
    // value before either changes, and `selection` is settled here.
    const auto [from, to] = std::minmax(anchor, caret);
    const bool selection = from != to;
    // Takes the width of the last layout, so that Up, Down, Home and End see the same wrapped
    // lines and nothing is laid out again. Before the first layout, a very large width stands in.
    const float width = laidOutWidth > 0 ? laidOutWidth : 1e6f;
    // This refers into laidOut, which Edit resets, so it must not be used after Erase or Insert.
    // The composition is empty here, so offsets in the layout are also offsets in value.
    const TextLayout& layout = Layout(width);
    WindowServices* window = System() ? &System()->Window() : nullptr;
    switch (key.key) {
    case Key::Left:
        // Without Shift, a selection collapses to its near end instead of moving on: from 2 to 5,
        // Left goes to 2 and Right to 5.
        MoveCaret(selection && !shift ? from : layout.Previous(caret, control), shift);
        return true;
    case Key::Right:
        MoveCaret(selection && !shift ? to : layout.Next(caret, control), shift);
        return true;
    case Key::Home:
    case Key::End:
        // Home and End stay on the caret's line, found by a point at mid-height far to the left or
        // right. With Control, or in a one-line field, they go to the ends of the text.
        if (multiline && !control) {
            const Rect place = layout.CaretRect(caret);
            const float x = key.key == Key::Home ? 0 : 1e7f;
            MoveCaret(layout.IndexAt({x, place.y + place.height / 2}), shift);
        } else {
            MoveCaret(key.key == Key::Home ? 0 : value.size(), shift);
        }
        return true;
    case Key::Up:
    case Key::Down: {
        if (!multiline)
            return false;
        const Rect place = layout.CaretRect(caret);
        const float y = key.key == Key::Up ? place.y - place.height / 2 : place.Max().y + place.height / 2;
        MoveCaret(y < 0 ? 0 : layout.IndexAt({place.x, y}), shift);
        return true;
    }
    case Key::Backspace:
        if (selection)
            Erase(from, to);
        else
            Erase(layout.Previous(caret, control), caret);
        return true;
    case Key::Delete:
        if (selection)
            Erase(from, to);
        else
            Erase(caret, layout.Next(caret, control));
        return true;
    case Key::Enter:
        if (multiline) {
            // Insert still applies readOnly and maxLength.
            Insert("\n");
        } else {
            SubmitEvent submit;
            Send(submit);
        }
        return true;
    case Key::A:
        if (!control)
            return false;
        SelectAll();
        return true;
    case Key::C:
    case Key::X:
        if (!control)
            return false;
        // A password never reaches the clipboard, and cutting does not erase it either. In a
        // read-only field, cutting only copies, because Erase refuses.
        if (selection && !password && window) {
            window->SetClipboardText(SelectedText());
            if (key.key == Key::X)
                Erase(from, to);
        }
        return true;
    case Key::V:
        if (!control)
            return false;
        if (window)
            Insert(window->ClipboardText());
        return true;
    default:
        return false;
    }
}

bool TextField::HandleDefault(Event& event) {
    if (const auto* key = dynamic_cast<const KeyDownEvent*>(&event))
        return HandleKey(*key);
    if (const auto* typed = dynamic_cast<const TextInputEvent*>(&event)) {
        Insert(typed->text);
        return true;
    }
    if (dynamic_cast<const FocusEvent*>(&event)) {
        // Forgets the area last told to the window, so that the next paint tells it again even if
        // the caret has not moved.
        inputArea.reset();
        StartBlinking();
        return true;
    }
    if (dynamic_cast<const BlurEvent*>(&event)) {
        blinking.Cancel();
        // A composition still open when focus leaves is dropped without entering the value.
        composition.clear();
        laidOut.reset();
        MarkRepaint();
        return true;
    }
    if (const auto* down = dynamic_cast<const PointerDownEvent*>(&event)) {
        if (down->button != MouseButton::Left)
            return false;
        const std::size_t index = IndexAt(down->position);
        const bool doubled = down->time - lastPress < 0.4s;
        lastPress = down->time;
        if (doubled && !value.empty()) {
            const TextLayout& layout = Layout(laidOutWidth > 0 ? laidOutWidth : 1e6f);
            // Goes forward to the end of the word and then back from there. Going back directly
            // from a press on the first letter would reach the word before.
            const std::size_t end = layout.Next(index, true);
            Select(layout.Previous(end, true), end);
            // Returns before a drag begins, so moves after a double press leave the word selected.
            return true;
        }
        MoveCaret(index, down->modifiers.shift);
        selectingPointer = down->pointerId;
        CapturePointer(down->pointerId);
        return true;
    }
    if (const auto* move = dynamic_cast<const PointerMoveEvent*>(&event)) {
        // With no drag under way selectingPointer is empty and equals no id, so plain hovering is
        // not handled.
        if (selectingPointer != move->pointerId)
            return false;
        MoveCaret(IndexAt(move->position), true);
        return true;
    }
    // Release and cancel end the drag alike and keep what was selected.
    if (const auto* up = dynamic_cast<const PointerEvent*>(&event);
        up && selectingPointer == up->pointerId &&
        (dynamic_cast<const PointerUpEvent*>(&event) || dynamic_cast<const PointerCancelEvent*>(&event))) {
        selectingPointer.reset();
        ReleasePointer(up->pointerId);
        return true;
    }
    return false;
}

// Layout and painting.

const TextLayout& TextField::Layout(float width) {
    const float scale = DisplayScale();
    // Only scale and width are checked here; width matters only with several lines, as one line
    // never wraps. Changes to the value, composition, style or mode are seen only because they
    // reset laidOut. The reference returned holds until the next reset or rebuild.
    if (!laidOut || laidOutScale != scale || (multiline && std::abs(width - laidOutWidth) > 0.01f)) {
        std::string shown = value;
        shown.insert(std::min(caret, shown.size()), composition);
        laidOut.emplace(std::move(shown), Style(),
                        TextOptions{.password = password,
                                    .wrapWidth = multiline ? std::optional(width) : std::nullopt,
                                    .scale = scale});
        laidOutWidth = width;
        laidOutScale = scale;
    }
    return *laidOut;
}

std::size_t TextField::ShownIndex(std::size_t index) const {
    // With value "abcd", caret 2 and composition "xy", the layout holds "abxycd": 1 stays 1, but 2
    // becomes 4, so the caret is drawn after the composition.
    return index < caret ? index : index + composition.size();
}

std::size_t TextField::ValueIndex(std::size_t shown) const {
    // The way back: in "abxycd", 3 lies inside the composition and gives the caret, 2, while 5
    // gives 3.
    if (shown <= caret)
        return shown;
    if (shown < caret + composition.size())
        return caret;
    return std::min(shown - composition.size(), value.size());
}

Rect TextField::TextBox(const PaintInfo& info) const {
    const ComputedStyle& style = Style();
    const float s = info.scale;
    // The box is in scaled pixels but styles are not, so the width is unscaled first. All four
    // paddings resolve against it: for a box 200 wide at scale 2, 5% padding and a border of 1
    // give (5 + 1) * 2 = 12.
    const float reference = info.box.width / s;
    const float left = (style.padding.left.Resolve(reference) + style.borderWidth.left) * s;
    const float right = (style.padding.right.Resolve(reference) + style.borderWidth.right) * s;
    const float top = (style.padding.top.Resolve(reference) + style.borderWidth.top) * s;
    const float bottom = (style.padding.bottom.Resolve(reference) + style.borderWidth.bottom) * s;
    return {info.box.x + left, info.box.y + top, std::max(info.box.width - left - right, 1.0f),
            std::max(info.box.height - top - bottom, 1.0f)};
}

std::size_t TextField::IndexAt(Vec2 position) {
    const float scale = DisplayScale();
    const Rect local = LayoutRect();
    // Without a layout rectangle yet, no point can be placed, so the caret stays.
    if (std::isnan(local.x))
        return caret;
    const Rect textBox = TextBox({.box = {0, 0, local.width * scale, local.height * scale}, .scale = scale});
    const TextLayout& layout = Layout(textBox.width);
    const float centring = multiline ? 0 : std::max(textBox.height - layout.Size().y, 0.0f) / 2;
    // Undoes the origin that PaintContent draws from, scrolling and centring included; the two
    // have to change together.
    const Vec2 point = WorldToLocal(position) * scale - textBox.Min() + Vec2(scrollX, scrollY - centring);
    return ValueIndex(layout.IndexAt(point));
}

Vec2 TextField::Measure(float width, MeasureMode widthMode, float, MeasureMode) {
    const float scale = DisplayScale();
    // Measured from sample letters, so that an empty field is still one line high.
    const float lineHeight = TextLayout("Ag", Style(), {.scale = scale}).Size().y / scale;
    const float shownWidth = widthMode == MeasureMode::Undefined ? 200 : width;
    float height = lineHeight;
    if (multiline && !value.empty())
        height = std::max(height, Layout(shownWidth * scale).Size().y / scale);
    // Rounded up to a whole device pixel: 17.3 at scale 2 is 34.6, then 35, which gives 17.5.
    return {shownWidth, std::ceil(height * scale) / scale};
}

void TextField::PaintContent(Canvas& canvas, const PaintInfo& info) {
    const Rect textBox = TextBox(info);
    const float s = info.scale;
    const TextLayout& layout = Layout(textBox.width);
    const bool focused = HasFocus();

    const Rect caretPlace = layout.CaretRect(ShownIndex(caret));
    // The caret stays in view: a long line moves left, a long text up.
    if (!multiline) {
        if (caretPlace.x - scrollX > textBox.width - s)
            scrollX = caretPlace.x - textBox.width + s;
        if (caretPlace.x - scrollX < 0)
            scrollX = caretPlace.x;
        // The extra s leaves room for the caret at the end. In a box 100 wide with s = 1, text of
        // 150 scrolls by up to 51; cut down to 90, it goes back to 0.
        scrollX = std::clamp(scrollX, 0.0f, std::max(layout.Size().x - textBox.width + s, 0.0f));
    } else {
        if (caretPlace.Max().y - scrollY > textBox.height)
            scrollY = caretPlace.Max().y - textBox.height;
        if (caretPlace.y - scrollY < 0)
            scrollY = caretPlace.y;
    }
    const float centring = multiline ? 0 : std::max(textBox.height - layout.Size().y, 0.0f) / 2;
    const Vec2 origin = textBox.Min() + Vec2(-scrollX, centring - scrollY);

    canvas.Save();
    canvas.ClipRect(textBox);
    if (value.empty() && composition.empty() && !placeholder.empty()) {
        ComputedStyle faded = Style();
        faded.color = ThemeColor(*this, "--placeholder", faded.color.WithAlpha(faded.color.a * 0.5f));
        const TextLayout hint(placeholder, faded,
                              {.wrapWidth = multiline ? std::optional(textBox.width) : std::nullopt,
                               .maxLines = multiline ? 0 : 1,
                               .scale = s});
        canvas.DrawText(hint,
                        textBox.Min() + Vec2(0, multiline ? 0 : std::max(textBox.height - hint.Size().y, 0.0f) / 2));
    }
    // Drawn before the text, so that the colour lies behind the letters.
    if (focused && anchor != caret) {
        const auto [from, to] = std::minmax(anchor, caret);
        for (const Rect& rect : layout.SelectionRects(ShownIndex(from), ShownIndex(to)))
            canvas.FillRect({origin.x + rect.x, origin.y + rect.y, rect.width, rect.height},
                            ThemeColor(*this, "--selection", kSelection));
    }
    canvas.DrawText(layout, origin);
    // Uses the caret itself, where the composition begins in the shown text; ShownIndex(caret)
    // would give its end.
    if (!composition.empty())
        for (const Rect& rect : layout.SelectionRects(caret, caret + composition.size()))
            canvas.FillRect({origin.x + rect.x, origin.y + rect.Max().y - s, rect.width, s}, Style().color);
    // On for the first period after a move, off for the second, and so on.
    const bool blinkOn = std::fmod((info.now - caretMoved).count(), 2 * kBlinkPeriod.count()) < kBlinkPeriod.count();
    if (focused && blinkOn && !readOnly)
        canvas.FillRect({origin.x + caretPlace.x, origin.y + caretPlace.y, std::max(s * 1.5f, 1.0f), caretPlace.height},
                        Style().color);
    canvas.Restore();

    // Told only when it moves: the window restarts the input method each time.
    if (focused && System()) {
        const Vec2 corner = WorldTransform().Apply(origin + caretPlace.Min());
        const Rect area{corner.x, corner.y, caretPlace.width, caretPlace.height};
        if (inputArea != area) {
            inputArea = area;
            System()->Window().SetTextInputArea(area);
        }
    }
}

} // namespace soma::ui

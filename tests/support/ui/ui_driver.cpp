/*
 * Finds an element by name or words, checks that a pointer could reach it, and sends input events
 * through the hooks, with frames run so that the interface can react. The pointer actions share
 * one path: a lookup, Reach for a point in physical pixels, Pointer for the events, then Frames. A
 * failed lookup or check records a test failure and comes back as null, nullopt or false, so the
 * test goes on unless it looks at the result. TypeText and Press name no element and skip those
 * checks.
 */
#include "tests/support/ui/ui_driver.h"

#include "engine/io/files.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/folders.h"

#include <gtest/gtest.h>

namespace soma::ui {

UiDriver::UiDriver(UiSystem& ui, Hooks hooks) : ui(ui), hooks(std::move(hooks)) {}

Element* UiDriver::Find(std::string_view name) const {
    const auto documents = ui.Documents();
    // Later documents lie above earlier ones, so the walk from the back meets the topmost match
    // first.
    for (Document* document : documents | std::views::reverse)
        if (document->IsVisible())
            if (Element* found = document->Root().Find(name))
                return found;
    ADD_FAILURE() << "There is no element \"" << name << "\" in a visible document";
    return nullptr;
}

Element* UiDriver::FindByText(std::string_view text) const {
    const auto documents = ui.Documents();
    for (Document* document : documents | std::views::reverse) {
        if (!document->IsVisible())
            continue;
        for (Label* label : document->Root().FindAll<Label>()) {
            if (label->Text() != text)
                continue;
            // The climb starts at the label itself and ends at the first button around it; a label
            // outside any button is returned as it is.
            for (Element* control = label; control; control = control->Parent())
                if (dynamic_cast<Button*>(control))
                    return control;
            return label;
        }
    }
    ADD_FAILURE() << "There is no text \"" << text << "\" in a visible document";
    return nullptr;
}

std::optional<Vec2> UiDriver::Reach(const Element& element) const {
    const std::string name = element.Name().empty() ? std::string(element.TypeName()) : element.Name();
    const Rect bound = element.WorldBound();
    if (!element.IsDisplayed() || element.Style().visibility == Visibility::Hidden) {
        ADD_FAILURE() << "\"" << name << "\" is not displayed";
        return std::nullopt;
    }
    // Written as a negated "large enough", so a width or height that is not a number fails too.
    if (!(bound.width >= 1 && bound.height >= 1)) {
        ADD_FAILURE() << "\"" << name << "\" has no size";
        return std::nullopt;
    }
    if (!element.IsEnabled()) {
        ADD_FAILURE() << "\"" << name << "\" is disabled";
        return std::nullopt;
    }
    // Bounds are in style pixels and the window in physical ones: at a scale of 2, a centre of
    // (100, 50) becomes (200, 100). The far edges are outside, so in a window 1280 wide the last x
    // that passes is just below 1280.
    const Vec2 centre = bound.Center() * ui.Scale();
    const Vec2 window(ui.Window().PixelSize());
    if (centre.x < 0 || centre.y < 0 || centre.x >= window.x || centre.y >= window.y) {
        ADD_FAILURE() << "\"" << name << "\" lies outside the window";
        return std::nullopt;
    }
    const Element* hit = ui.ElementAt(centre);
    // The hit may be something inside the element, such as the label on a button, and still counts
    // as reaching it.
    if (!hit || !element.Contains(*hit)) {
        ADD_FAILURE() << "\"" << name << "\" is covered by "
                      << (hit ? (hit->Name().empty() ? std::string(hit->TypeName()) : hit->Name())
                              : std::string("nothing that takes the pointer"));
        return std::nullopt;
    }
    return centre;
}

void UiDriver::Pointer(PointerInput::Kind kind, Vec2 position, int pointerId) {
    // Every pointer event gets a later time than the one before, even while the clock stands still
    // between frames: a move at 2.000 s is followed by a press at 2.001 s.
    time = std::max(time + Seconds(0.001), ui.Now());
    hooks.send(PointerInput{.kind = kind, .pointerId = pointerId, .position = position, .time = time});
}

bool UiDriver::Click(std::string_view name) {
    const Element* element = Find(name);
    return element && Click(*element);
}

bool UiDriver::ClickText(std::string_view text) {
    Element* element = FindByText(text);
    if (!element)
        return false;
    // A person scrolls a list until the words are in sight.
    for (Element* above = element->Parent(); above; above = above->Parent())
        if (auto* scroll = dynamic_cast<ScrollView*>(above))
            scroll->ScrollTo(*element);
    // Reach reads the element's bounds, so a frame has to run with the new scroll positions first.
    Frames();
    return Click(*element);
}

bool UiDriver::Click(const Element& element) {
    const auto place = Reach(element);
    if (!place)
        return false;
    Pointer(PointerInput::Kind::Move, *place);
    Pointer(PointerInput::Kind::Down, *place);
    // Press and release fall into different frames, so the interface runs once with the button
    // held.
    Frames();
    Pointer(PointerInput::Kind::Up, *place);
    Frames();
    return true;
}

bool UiDriver::Hover(std::string_view name) {
    const Element* element = Find(name);
    const auto place = element ? Reach(*element) : std::nullopt;
    if (!place)
        return false;
    Pointer(PointerInput::Kind::Move, *place);
    Frames();
    return true;
}

bool UiDriver::Drag(std::string_view name, Vec2 by, int steps) {
    const Element* element = Find(name);
    const auto place = element ? Reach(*element) : std::nullopt;
    if (!place)
        return false;
    Pointer(PointerInput::Kind::Move, *place);
    Pointer(PointerInput::Kind::Down, *place);
    Frames();
    // The distance is scaled once to physical pixels and then divided: 80 style pixels at a scale
    // of 2 in 8 steps give moves of 20. With no steps the divisor is still 1, the loop is skipped,
    // and the release alone lands at the end.
    const Vec2 step = by * ui.Scale() / static_cast<float>(std::max(steps, 1));
    for (int index = 1; index <= steps; ++index) {
        Pointer(PointerInput::Kind::Move, *place + step * static_cast<float>(index));
        Frames();
    }
    Pointer(PointerInput::Kind::Up, *place + by * ui.Scale());
    Frames();
    return true;
}

bool UiDriver::Hold(std::string_view name, Seconds duration) {
    const Element* element = Find(name);
    const auto place = element ? Reach(*element) : std::nullopt;
    if (!place)
        return false;
    Pointer(PointerInput::Kind::Move, *place);
    Pointer(PointerInput::Kind::Down, *place);
    const Seconds start = ui.Now();
    // At least one frame runs, even for a duration of zero. The loop ends only because the frame
    // hook moves the clock that ui.Now() reads.
    do
        Frames();
    while (ui.Now() - start < duration);
    Pointer(PointerInput::Kind::Up, *place);
    Frames();
    return true;
}

bool UiDriver::Wheel(std::string_view name, Vec2 notches) {
    const Element* element = Find(name);
    const auto place = element ? Reach(*element) : std::nullopt;
    if (!place)
        return false;
    // The pointer is moved there first, so that the interface has it over the element when the
    // wheel turns.
    Pointer(PointerInput::Kind::Move, *place);
    hooks.send(WheelInput{.position = *place, .notches = notches});
    Frames();
    return true;
}

bool UiDriver::Type(std::string_view name, std::string_view text) {
    if (!Click(name))
        return false;
    TypeText(text);
    return true;
}

void UiDriver::TypeText(std::string_view text) {
    // A key for each character, as a keyboard sends one before its text; the key is unknown past ASCII letters.
    std::size_t at = 0;
    while (at < text.size()) {
        // The first byte of a UTF-8 character tells its length: 0xC3, which begins "é", gives 2,
        // and 0xE2, which begins "€", gives 3. Cutting by bytes would send broken text. For a
        // character cut off at the end, substr stops at the end of the text.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const std::string character(text.substr(at, length));
        if (character == "\n") {
            // Enter goes out as a key without text, and Press runs a frame of its own; the other
            // characters wait for the one frame at the end.
            Press(Key::Enter);
        } else {
            Key key = Key::Unknown;
            // Counts on the keys A to Z having consecutive values: "c" gives A + 2. "C" gives the
            // same key with no Shift in the modifiers, and the case is carried by the text event
            // alone.
            if (length == 1 && std::isalpha(lead))
                key = static_cast<Key>(static_cast<int>(Key::A) + (std::tolower(lead) - 'a'));
            else if (character == " ")
                key = Key::Space;
            hooks.send(KeyInput{.key = key, .down = true});
            hooks.send(TextInput{character});
            hooks.send(KeyInput{.key = key, .down = false});
        }
        at += length;
    }
    Frames();
}

void UiDriver::Press(Key key, Modifiers modifiers) {
    hooks.send(KeyInput{.key = key, .down = true, .modifiers = modifiers});
    hooks.send(KeyInput{.key = key, .down = false, .modifiers = modifiers});
    Frames();
}

void UiDriver::Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
        hooks.frame();
}

std::filesystem::path UiDriver::SaveScreenshot(std::string_view name) const {
    const std::filesystem::path path = SourceFolder() / "build" / "screens" / fmt::format("{}.png", name);
    std::filesystem::create_directories(path.parent_path());
    files::Replace(path, EncodePng(hooks.picture()));
    return path;
}

} // namespace soma::ui

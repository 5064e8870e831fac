#pragma once

#include "engine/io/image.h"
#include "engine/ui/ui_system.h"

#include <functional>

namespace soma::ui {

// Works a user interface as a person would: finds a control by name, checks that it can be seen and reached, and
// sends real pointer, key and text events at its place on the screen. A control that is hidden, covered, disabled or of
// no size fails the test, and the action is not done.
class UiDriver {
public:
    struct Hooks {
        std::function<void(InputEvent)> send;
        std::function<void()> frame;
        std::function<Image()> picture;
    };

    UiDriver(UiSystem& ui, Hooks hooks);

    // The element of that name in the topmost visible document that has one; fails the test when there is none.
    Element* Find(std::string_view name) const;
    // The control that a person finds by the words on it: the nearest button holding a label of exactly that text,
    // or the label itself, in the topmost visible document that has one; fails the test when there is none.
    Element* FindByText(std::string_view text) const;
    // Where a person would point at the element, in physical pixels, after checking that they can.
    std::optional<Vec2> Reach(const Element& element) const;

    bool Click(std::string_view name);
    bool Click(const Element& element);
    // Scrolls the control of those words into sight, as a person would, and clicks it.
    bool ClickText(std::string_view text);
    bool Hover(std::string_view name);
    // Presses on the element, moves by `by` in style pixels in steps, and releases.
    bool Drag(std::string_view name, Vec2 by, int steps = 8);
    // Presses the left button on it, holds it still while frames run for that long, and lets go.
    bool Hold(std::string_view name, Seconds duration);
    bool Wheel(std::string_view name, Vec2 notches);
    // Clicks into the element, then types the text as the keyboard would.
    bool Type(std::string_view name, std::string_view text);
    void Press(Key key, Modifiers modifiers = {});
    void TypeText(std::string_view text);
    // Runs frames: time passes on the clock only as the frames do.
    void Frames(int count = 1);

    // Saves the window as build/screens/<name>.png and gives its path.
    std::filesystem::path SaveScreenshot(std::string_view name) const;

private:
    void Pointer(PointerInput::Kind kind, Vec2 position, int pointerId = kMousePointerId);

    UiSystem& ui;
    Hooks hooks;
    Seconds time{};
};

} // namespace soma::ui

/*
 * Turns Enter and Space into clicks for buttons, and moves tooltips back into the window once they
 * are laid out.
 */
#include "engine/ui/button.h"

#include "engine/ui/ui_system.h"

namespace soma::ui {

Button::Button(std::string text) : Label(std::move(text)) {
    SetFocusable(true);
}

bool Button::HandleDefault(Event& event) {
    if (const auto* key = dynamic_cast<const KeyDownEvent*>(&event);
        key && !key->repeat && (key->key == Key::Enter || key->key == Key::Space)) {
        ClickEvent click;
        const Rect bound = WorldBound();
        click.position = bound.Center();
        Send(click);
        return true;
    }
    return Label::HandleDefault(event);
}

Tooltip::Tooltip() {
    AddClass("tooltip");
    SetPicking(PickingMode::Ignore);
}

void Tooltip::OnLayout() {
    // Kept inside the window: shifted back by what overhangs an edge.
    const UiSystem* system = System();
    if (!system)
        return;
    const Rect bound = WorldBound();
    const Vec2 window = Vec2(system->Window().PixelSize()) / system->Scale();
    float shift = 0;
    if (bound.Max().x > window.x - 4)
        shift = window.x - 4 - bound.Max().x;
    // Tested last, so the left edge wins for a tooltip too wide for the window.
    if (bound.x + shift < 4)
        shift = 4 - bound.x;
    // In a window 800 wide a right edge at 820 gives a shift of -24. Half a pixel or less is left
    // alone, so a tooltip in its place sets no style again.
    if (std::abs(shift) > 0.5f) {
        const float left = Style().inset.left.Resolve(window.x);
        SetInlineStyle("left", fmt::format("{}px", left + shift));
    }
}

} // namespace soma::ui

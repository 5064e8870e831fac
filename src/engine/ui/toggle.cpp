/*
 * Builds the switch from a track, a thumb and a caption, and keeps its value and checked state in
 * step. A click, or Space or Enter without repeat, flips the value through SetValue, which sends
 * the change event. Markup sets it without notice.
 */
#include "engine/ui/toggle.h"

namespace soma::ui {

Toggle::Toggle(std::string text) {
    SetFocusable(true);
    auto track = std::make_shared<Element>();
    track->AddClass("toggle-track");
    track->Add<Element>().AddClass("toggle-thumb");
    AddPart(track);
    auto caption = std::make_shared<Label>();
    caption->AddClass("toggle-label");
    label = caption.get();
    AddPart(caption);
    // Goes last: SetText reaches through label, which is only set above.
    SetText(std::move(text));
}

void Toggle::SetText(std::string text) {
    // Tested before the text is moved from; an empty caption is not displayed.
    label->SetDisplayed(!text.empty());
    label->SetText(std::move(text));
}

void Toggle::SetValue(bool on) {
    if (on == value)
        return;
    // The old value is saved before it is overwritten, and handlers run with the new one in place.
    ChangeEvent<bool> change;
    change.previousValue = value;
    change.newValue = on;
    SetValueWithoutNotify(on);
    Send(change);
}

void Toggle::SetValueWithoutNotify(bool on) {
    value = on;
    SetState(PseudoState::Checked, on);
}

bool Toggle::SetAttribute(std::string_view attribute, std::string_view text) {
    if (attribute == "text") {
        SetText(std::string(text));
        return true;
    }
    if (attribute == "value" && (text == "true" || text == "false")) {
        SetValueWithoutNotify(text == "true");
        return true;
    }
    return Element::SetAttribute(attribute, text);
}

bool Toggle::HandleDefault(Event& event) {
    const auto* key = dynamic_cast<const KeyDownEvent*>(&event);
    if (dynamic_cast<const ClickEvent*>(&event) ||
        (key && !key->repeat && (key->key == Key::Space || key->key == Key::Enter))) {
        SetValue(!value);
        return true;
    }
    return false;
}

} // namespace soma::ui

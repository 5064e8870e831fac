// A switch that is on or off, with an optional text beside it. Its parts are a track holding a thumb (classes
// "toggle-track" and "toggle-thumb"); it has the :checked state while on.
#pragma once

#include "engine/ui/label.h"

namespace soma::ui {

class Toggle final : public Element {
public:
    explicit Toggle(std::string text = {});
    std::string_view TypeName() const override { return "Toggle"; }

    bool Value() const { return value; }
    // Raises ChangeEvent<bool> when the value changes.
    void SetValue(bool on);
    void SetValueWithoutNotify(bool on);
    const std::string& Text() const { return label->Text(); }
    void SetText(std::string text);

public:
    bool SetAttribute(std::string_view attribute, std::string_view text) override;

protected:
    bool HandleDefault(Event& event) override;

private:
    bool value = false;
    Label* label;
};

} // namespace soma::ui

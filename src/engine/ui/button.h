// A control that is clicked: by the pointer, or by Enter or Space while it has the focus. It shows its text, or the
// children it is given instead.
#pragma once

#include "engine/ui/label.h"

namespace soma::ui {

class Button : public Label {
public:
    explicit Button(std::string text = {});
    std::string_view TypeName() const override { return "Button"; }

protected:
    bool HandleDefault(Event& event) override;
};

// The text of another element, shown beside it while the pointer rests on it.
class Tooltip final : public Label {
public:
    Tooltip();
    std::string_view TypeName() const override { return "Tooltip"; }

protected:
    void OnLayout() override;
};

} // namespace soma::ui

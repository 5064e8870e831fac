// Watches the window's shape for the screens: the layout and the square flag seen last, and a signal when either
// changes. The container ticks it every frame.
#pragma once

#include "engine/core/container.h"
#include "engine/core/signal.h"
#include "ui/layout_rules.h"

namespace soma {

namespace ui {
class UiSystem;
} // namespace ui

class ScreenRoot final : public ITickable {
public:
    explicit ScreenRoot(ui::UiSystem& ui);

    // Reads the window's size; with raiseEvent, announces a change of the layout or of the square flag.
    ScreenLayout RefreshLayout(bool raiseEvent);
    ScreenLayout CurrentLayout() const { return layout; }
    bool IsSquare() const { return square; }
    glm::ivec2 WindowSize() const;

    void Tick() override { RefreshLayout(true); }

    Signal<ScreenLayout> layoutChanged;

private:
    ui::UiSystem& ui;
    ScreenLayout layout = ScreenLayout::Portrait;
    bool square = false;
};

} // namespace soma

/*
 * Measures the window and remembers its layout and square flag, raising the signal only on
 * request.
 */
#include "ui/screen_root.h"

#include "engine/ui/ui_system.h"

namespace soma {

ScreenRoot::ScreenRoot(ui::UiSystem& ui) : ui(ui) {
    RefreshLayout(false);
}

glm::ivec2 ScreenRoot::WindowSize() const {
    return ui.Window().PixelSize();
}

ScreenLayout ScreenRoot::RefreshLayout(bool raiseEvent) {
    const glm::ivec2 size = WindowSize();
    const ScreenLayout nextLayout = layout_rules::LayoutOf(size);
    const bool nextSquare = layout_rules::IsSquareSize(size);
    if (nextLayout == layout && nextSquare == square)
        return layout;
    // Both values are stored before the signal, so a handler that queries this object sees the new
    // state.
    layout = nextLayout;
    square = nextSquare;
    if (raiseEvent)
        layoutChanged.Raise(layout);
    return layout;
}

} // namespace soma

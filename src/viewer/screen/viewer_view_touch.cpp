// The viewer view's touch layout: on a device of fingers the screen opens its touch document, whose row of large
// buttons stands for the desktop tools, and whose corner button brings the chrome back from full view. Every touch
// button does what its desktop control does; the document's tools keep their desktop names and bindings.
#include "viewer/platform_profile.h"
#include "viewer/screen/viewer_view.h"

namespace soma {

bool ViewerView::UsesTouchLayout() const {
    return platformProfile && platformProfile->UseTouchTuning();
}

void ViewerView::BindTouchButtons() {
    // Binding again leaves one handler on each.
    touchConnections.Clear();
    if (!enabled)
        return;
    const auto bind = [this](std::string_view name, std::string_view reported, std::function<void()> action) {
        if (ui::Element* button = FindElement(name))
            touchConnections += button->OnClick([this, reported, action = std::move(action)] {
                if (Reporter())
                    Reporter()->ReportClick(reported);
                action();
            });
    };
    bind("touch-reset-tools", "tool-undo", [this] { resetToolsRequested.Raise(); });
    bind("touch-hide", "tool-hide", [this] { hideSelectionRequested.Raise(); });
    bind("touch-tools-menu", "tools-menu-button", [this] { OnToolsMenuClicked(); });
    for (std::string_view name : {"touch-panel-button", "touch-chrome-button"})
        bind(name, "full-view", [this] { SetFullViewMode(!fullViewMode); });
}

} // namespace soma

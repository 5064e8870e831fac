/*
 * Keeps no state of its own: the mode is read from the user settings on each call, and selection
 * is passed on to the controller.
 */
#include "model/tools/multi_select_mode.h"

#include "model/selection_controller.h"
#include "services/settings/user_settings.h"

namespace soma {

void MultiSelectMode::TrySelect(SceneObject* part) {
    if (part && !part->IsDestroyed() && IsEnabled())
        controller.SelectPart(part);
}

// Works with the mode off as well, unlike TrySelect.
void MultiSelectMode::ClearSelection() {
    controller.ClearSelection();
}

bool MultiSelectMode::IsEnabled() const {
    return settings.Values().multiSelect;
}

void MultiSelectMode::Toggle() {
    settings.Set(&UserSettingsData::multiSelect, !IsEnabled());
}

void MultiSelectMode::Enable() {
    settings.Set(&UserSettingsData::multiSelect, true);
}

void MultiSelectMode::Disable() {
    settings.Set(&UserSettingsData::multiSelect, false);
}

} // namespace soma

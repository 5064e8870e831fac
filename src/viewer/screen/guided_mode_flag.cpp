/*
 * Drops a repeated value; stores a new one before signalling it.
 */
#include "viewer/screen/guided_mode_flag.h"

namespace soma {

void GuidedModeFlag::SetGuidedMode(bool value) {
    if (value == guided)
        return;
    guided = value;
    changed.Raise(value);
}

} // namespace soma

// What a test sees of the navigation's stack of screens.
#pragma once

#include "ui/navigation_service.h"

#include <string>

namespace soma {

// The name of the screen on top; empty while there is none.
inline std::string TopScreenName(const NavigationService& navigation) {
    return navigation.Depth() ? navigation.At(navigation.Depth() - 1).Descriptor().Name() : std::string();
}

} // namespace soma

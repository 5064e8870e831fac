// What kind of device the viewer runs on, as far as camera and input care.
#pragma once

#include "ui/layout_rules.h"

namespace soma {

// Bound only where the viewer runs alone; without one, both answers are false. Its touch answer also chooses the
// screens' touch documents.
class IPlatformProfile : public ITouchDevice {
public:
    // Whether the camera may narrow a wide field of view once.
    virtual bool AllowFieldOfViewFit() const = 0;
};

struct PlatformFlags {
    bool touchTuning = false;
    bool fieldOfViewFit = false;
};

inline PlatformFlags FlagsOf(const IPlatformProfile* profile) {
    return profile ? PlatformFlags{profile->UseTouchTuning(), profile->AllowFieldOfViewFit()} : PlatformFlags{};
}

} // namespace soma

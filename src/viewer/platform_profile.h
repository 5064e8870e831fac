// What kind of device the viewer runs on, as far as camera and input care.
#pragma once

namespace soma {

// Bound only where the viewer runs alone; without one, both answers are false.
class IPlatformProfile {
public:
    virtual ~IPlatformProfile() = default;

    // Fingers rather than a mouse: larger taps, other speeds.
    virtual bool UseTouchTuning() const = 0;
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

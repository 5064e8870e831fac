// What the what's-new screen is opened with.
#pragma once

namespace soma {

class WhatsNewView;

struct WhatsNewArgs {
    // The launch opened it, rather than the user from the profile.
    bool openedByLaunch = false;
};

} // namespace soma

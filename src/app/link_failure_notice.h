// Says so when the desktop had no program to open an address that a screen asked for, whichever screen it was. Created
// at the start and kept for the program's life. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "services/localization/text_key.h"

namespace soma {

class ILocalizationService;
class IPopupService;
class IUrlOpener;

class LinkFailureNotice {
public:
    // "No program on this computer could open {0}. …", with the address, so that the user can open it by hand.
    static constexpr TextKey kMessageKey = "error.link.unopened"_text;
    static constexpr TextKey kTitleKey = "error.link.title"_text;

    LinkFailureNotice(IUrlOpener& opener, IPopupService& popups, ILocalizationService& localization);

private:
    Connection failures;
};

} // namespace soma

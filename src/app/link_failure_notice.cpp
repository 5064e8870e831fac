/*
 * Listens to the opener's failure signal and shows the address in a translated pop-up.
 */
#include "app/link_failure_notice.h"

#include "services/url_opener.h"
#include "ui/popups.h"
#include "ui/texts.h"

#include <fmt/format.h>

namespace soma {

LinkFailureNotice::LinkFailureNotice(IUrlOpener& opener, IPopupService& popups, ILocalizationService& localization)
    : failures(opener.openFailed.Connect([&popups, &localization](const std::string& url) {
          // The pattern is a translation known only at run time, hence fmt::runtime.
          popups.ShowTitledMessage(fmt::format(fmt::runtime(Tr(localization, kMessageKey)), url),
                                   Tr(localization, kTitleKey));
      })) {}

} // namespace soma

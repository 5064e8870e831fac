// What an information page is opened with: which of the three it is.
#pragma once

namespace soma {

class InfoPageView;

enum class InfoPage { About, Sources, Privacy };

struct InfoPageArgs {
    InfoPage page = InfoPage::About;
};

} // namespace soma

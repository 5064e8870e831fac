// What an information page is opened with: which of the three it shows, or none for the one chosen last.
#pragma once

#include <optional>

namespace soma {

class InfoPageView;

// In the order of the page's drop-down.
enum class InfoPage { About, Sources, Privacy };

struct InfoPageArgs {
    std::optional<InfoPage> page;
};

} // namespace soma

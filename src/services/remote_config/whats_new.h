#pragma once

#include "engine/core/task.h"
#include "services/remote_config/remote_config_model.h"

namespace soma {

class Preferences;

// Set to 1 once the what's-new slides were seen.
inline constexpr std::string_view kWhatsNewShownPreference = "news.whatsNewShown";

// Whether the slides are due: they were not seen yet, and the section is on and has slides.
bool ShouldShowWhatsNew(const WhatsNewSection& section, const Preferences& preferences);

// Fetches the pictures of the announcements before they are shown.
class IRemoteUrlCollector {
public:
    virtual ~IRemoteUrlCollector() = default;

    virtual Task<> CollectAndPrefetch(AnnouncementList section, std::string language, CancellationToken token) = 0;
};

} // namespace soma

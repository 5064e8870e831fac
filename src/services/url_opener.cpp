#include "services/url_opener.h"

#include "engine/io/device.h"
#include "engine/text/text.h"

namespace soma {

void UrlOpener::OpenUrl(const std::string& url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:"};
    if (std::ranges::any_of(kSchemes, [&](std::string_view scheme) { return text::StartsWithIgnoreCase(url, scheme); }))
        device.OpenUrl(url);
    else if (!url.empty())
        log.Warning("Only web and mail addresses are opened, not '{}'", url);
}

} // namespace soma

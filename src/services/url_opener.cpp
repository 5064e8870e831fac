/*
 * Checks an address by its scheme, then opens it in a task that reports failure through a signal.
 */
#include "services/url_opener.h"

#include "engine/io/device.h"
#include "engine/text/text.h"

namespace soma {

void UrlOpener::OpenUrl(const std::string& url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:"};
    const auto allowed = [&](std::string_view scheme) { return text::StartsWithIgnoreCase(url, scheme); };
    if (std::ranges::any_of(kSchemes, allowed)) {
        // The list owns the running tasks; finished ones are dropped at the next accepted address.
        std::erase_if(opening, [](const Task<>& task) { return task.IsDone(); });
        opening.push_back(OpenAsync(url));
    } else if (!url.empty()) {
        log.Warning("Only web and mail addresses are opened, not '{}'", url);
    }
}

// Takes a copy, since the caller's string may be gone before the wait ends.
Task<> UrlOpener::OpenAsync(std::string url) {
    if (!co_await device.OpenUrlAsync(url))
        openFailed.Raise(url);
}

} // namespace soma

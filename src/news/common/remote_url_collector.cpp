/*
 * Turns the story cards into a list of distinct picture addresses and loads each through the
 * texture loader. CollectAndPrefetch gathers the list, makes one PrefetchOneAsync for each entry
 * and then counts the results. A load that gives nothing is logged and counted as missing, and
 * does not stop the others.
 */
#include "news/common/remote_url_collector.h"

#include "engine/text/text.h"
#include "services/remote_config/remote_news.h"

namespace soma {

bool RemoteUrlCollector::IsLoadableUrl(std::string_view url) {
    const std::string_view trimmed = text::Trim(url);
    // Something must follow the prefix: "media:" alone is refused, and "MEDIA:a" passes.
    for (std::string_view prefix : {"https://", "http://", "media:"})
        if (text::StartsWithIgnoreCase(trimmed, prefix) && trimmed.size() > prefix.size())
            return true;
    return false;
}

std::vector<std::string> RemoteUrlCollector::CollectUrls(const AnnouncementList& section, std::string_view language) {
    std::vector<std::string> urls;
    const auto add = [&](std::string_view url) {
        const std::string_view trimmed = text::Trim(url);
        if (!IsLoadableUrl(trimmed))
            return;
        // The first spelling is the one kept: after "media:a.png", "MEDIA:A.PNG" adds nothing.
        if (std::ranges::none_of(urls, [&](const std::string& seen) { return text::EqualsIgnoreCase(seen, trimmed); }))
            urls.emplace_back(trimmed);
    };
    const bool primary = IsPrimaryNewsLanguage(language);
    for (const Announcement& card : section.items) {
        if (!card.enabled)
            continue;
        // A card without a picture needs no check here, as an empty address is not loadable and
        // `add` drops it.
        add(card.imageUrl);
        add(primary ? card.russian.imageUrl : card.english.imageUrl);
    }
    return urls;
}

Task<> RemoteUrlCollector::CollectAndPrefetch(AnnouncementList section, std::string language, CancellationToken token) {
    const std::vector<std::string> urls = CollectUrls(section, language);
    if (urls.empty())
        co_return;
    log.Info("Fetching {} pictures of the stories", urls.size());
    std::vector<Task<bool>> fetches;
    for (const std::string& url : urls)
        fetches.push_back(PrefetchOneAsync(url, token));
    int fetched = 0;
    for (Task<bool>& fetch : fetches)
        fetched += (co_await fetch) ? 1 : 0;
    log.Info("Fetched {} of {} pictures of the stories", fetched, urls.size());
}

Task<bool> RemoteUrlCollector::PrefetchOneAsync(std::string url, CancellationToken token) {
    // A token that is cancelled by now ends the fetch before the loader is asked.
    token.ThrowIfCancelled();
    if (co_await textures.LoadAsync(url, token))
        co_return true;
    log.Warning("A picture of the stories could not be fetched: {}", url);
    co_return false;
}

} // namespace soma

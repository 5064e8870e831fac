// Fetches the downloaded pictures of the stories before the stories are shown, so that the stories find them in the
// texture loader's cache. Keeps nothing between calls. Main thread only.
#pragma once

#include "content/textures/texture_loader.h"
#include "services/remote_config/whats_new.h"

namespace soma {

class RemoteUrlCollector final : public Object, public IRemoteUrlCollector {
public:
    RemoteUrlCollector(ITextureLoader& textures, ILogService& log) : textures(textures), log(log) {}

    // Ends when every fetch has; a cancellation reaches the caller.
    Task<> CollectAndPrefetch(AnnouncementList section, std::string language, CancellationToken token) override;

    // Of each enabled card its own address, then that of the language's texts, once each ignoring case, and only
    // addresses to download (web addresses and the backend's media): the program's own pictures need no fetch.
    static std::vector<std::string> CollectUrls(const AnnouncementList& section, std::string_view language);
    static bool IsLoadableUrl(std::string_view url);

private:
    Task<bool> PrefetchOneAsync(std::string url, CancellationToken token);

    ITextureLoader& textures;
    ILogService& log;
};

} // namespace soma

#pragma once

#include "backend/backend_address.h"
#include "backend/token_store.h"
#include "engine/render/material.h"

namespace soma {

using TexturePointer = std::shared_ptr<const Texture>;

// Pictures by reference: an http(s) address, a path on the backend ("/…"), a media reference of the backend
// ("media:<id>[?query]", sent with the user's token), or else a path among the program's resources.
class ITextureLoader {
public:
    virtual ~ITextureLoader() = default;

    // From memory, the disk cache or the resources; never downloads.
    virtual TexturePointer TryGetCached(std::string_view reference) = 0;
    // Null when the picture cannot be had. Callers of one reference share one download, which their tokens do not
    // cancel.
    virtual Task<TexturePointer> LoadAsync(std::string reference, CancellationToken token) = 0;
};

// Keeps what it loaded in memory for its life, and downloads also on disk, so a picture is normally fetched once.
class TextureLoader final : public Object, public ITextureLoader {
public:
    static constexpr Seconds kDownloadTimeout{30};
    static constexpr std::size_t kMaxDownloadBytes = 10 * 1024 * 1024;

    TextureLoader(Network& network, const BackendAddress& address, ILogService& log, const Resources& resources,
                  const DataFolder& data, IAuthTokenProvider* tokens);

    TexturePointer TryGetCached(std::string_view reference) override;
    Task<TexturePointer> LoadAsync(std::string reference, CancellationToken token) override;

    // Without quotes, blanks and line breaks, and with forward slashes.
    static std::string NormalizeReference(std::string_view reference);

    struct Download {
        std::string url;
        bool needsToken = false;
    };
    // Nothing for a reference that names a resource.
    std::optional<Download> ResolveDownloadUrl(std::string_view key) const;

private:
    std::filesystem::path CacheFile(std::string_view key) const;
    TexturePointer TryLoadCachedFile(const std::filesystem::path& file);
    TexturePointer LoadFromResources(std::string_view key);
    Task<TexturePointer> DownloadAsync(Download download, std::filesystem::path file, std::string key);
    Task<std::string> AccessTokenAsync();

    Network& network;
    const BackendAddress& address;
    ILogService& log;
    const Resources& resources;
    std::filesystem::path folder;
    IAuthTokenProvider* tokens;
    OrderedMap<std::string, TexturePointer, IgnoreCase> memory;
    OrderedMap<std::string, Task<TexturePointer>, IgnoreCase> downloads;
};

} // namespace soma

/*
 * Turns a picture reference into a texture, trying the nearest source first: the map in memory,
 * then the disk cache and the network for references that resolve to a download, or the program's
 * resources for the others. The normalized reference is the key for the memory, the cache file's
 * name and the running downloads. A download decodes its body on a worker, writes the file, fills
 * the memory and then takes itself off the running ones. Its failures are logged and end as null,
 * while a cancellation passes through to the caller.
 */
#include "content/textures/texture_loader.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/text/url_escape.h"

namespace soma {
namespace {

constexpr std::string_view kServerPrefix = "/";
constexpr std::string_view kProtocolRelativePrefix = "//";
constexpr std::string_view kMediaPrefix = "media:";
constexpr std::string_view kMediaPath = "/media/";
constexpr std::array<std::string_view, 2> kAssetPrefixes{"assets/", "resources/"};

// Null stands for bytes that are empty or not an image, so the download and the disk cache need
// not handle ImageError themselves.
TexturePointer Decode(std::string_view bytes) {
    if (bytes.empty())
        return nullptr;
    try {
        return std::make_shared<const Texture>(DecodeImage(bytes));
    } catch (const ImageError&) {
        return nullptr;
    }
}

} // namespace

TextureLoader::TextureLoader(Network& network, const BackendAddress& address, ILogService& log,
                             const Resources& resources, const DataFolder& data, IAuthTokenProvider* tokens)
    : network(network),
      address(address),
      log(log),
      resources(resources),
      folder(data.path / "cache/textures"),
      tokens(tokens) {}

std::string TextureLoader::NormalizeReference(std::string_view reference) {
    if (text::IsBlank(reference))
        return "";
    std::string key = text::Replace(reference, "\\", kServerPrefix);
    key = text::Replace(text::Replace(key, "\r", ""), "\n", "");
    // The view points into key, so the result is copied out at the end. A quoted
    // "assets\heart.png" comes out as assets/heart.png, and a reference of nothing but quotes
    // comes out empty, which the callers take as no picture.
    std::string_view trimmed = text::Trim(key);
    while (!trimmed.empty() && (trimmed.front() == '"' || trimmed.front() == '\''))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == '"' || trimmed.back() == '\''))
        trimmed.remove_suffix(1);
    return std::string(trimmed);
}

std::optional<TextureLoader::Download> TextureLoader::ResolveDownloadUrl(std::string_view key) const {
    if (OriginOf(std::string(key)))
        return Download{std::string(key), false};
    // Two leading slashes name another host, so such a key is not joined to the backend's address.
    // It falls through and is looked up as a resource.
    if (key.starts_with(kServerPrefix) && !key.starts_with(kProtocolRelativePrefix))
        return Download{address.BuildUrl(key), false};
    if (!text::StartsWithIgnoreCase(key, kMediaPrefix))
        return std::nullopt;
    const std::string_view media = text::Trim(key.substr(kMediaPrefix.size()));
    const std::size_t mark = media.find('?');
    // Without a question mark the position is npos, and substr then takes the whole text as the
    // id. For "media: 42 ?size=2" the id is "42" and the query "size=2", which gives
    // /media/42?size=2 on the backend.
    const std::string_view id = text::Trim(media.substr(0, mark));
    const std::string_view query = mark == media.npos ? "" : text::Trim(media.substr(mark + 1));
    if (id.empty())
        return std::nullopt;
    std::string url = address.BuildUrl(fmt::format("{}{}", kMediaPath, text::EscapeUrlData(id)));
    if (!query.empty())
        url += fmt::format("?{}", query);
    return Download{std::move(url), true};
}

// The hash gives a name of fixed length without slashes, whatever characters the key holds.
std::filesystem::path TextureLoader::CacheFile(std::string_view key) const {
    return folder / (crypto::ToHex(crypto::Md5(key)) + ".img");
}

TexturePointer TextureLoader::TryGetCached(std::string_view reference) {
    const std::string key = NormalizeReference(reference);
    if (key.empty())
        return nullptr;
    if (const TexturePointer* held = memory.Find(key))
        return *held;
    TexturePointer texture = ResolveDownloadUrl(key) ? TryLoadCachedFile(CacheFile(key)) : LoadFromResources(key);
    // A miss is not stored, so a later call looks again, for instance after a download has filled
    // the cache.
    if (texture)
        memory[key] = texture;
    return texture;
}

Task<TexturePointer> TextureLoader::LoadAsync(std::string reference, CancellationToken token) {
    const std::string key = NormalizeReference(reference);
    if (key.empty())
        co_return nullptr;
    // The token is looked at only here and is not handed to the download, so one caller cannot end
    // what others wait for.
    token.ThrowIfCancelled();
    if (const TexturePointer* held = memory.Find(key))
        co_return *held;
    const std::optional<Download> download = ResolveDownloadUrl(key);
    if (!download) {
        TexturePointer texture = LoadFromResources(key);
        if (texture)
            memory[key] = texture;
        co_return texture;
    }
    const std::filesystem::path file = CacheFile(key);
    if (TexturePointer cached = TryLoadCachedFile(file)) {
        memory[key] = cached;
        co_return cached;
    }
    if (const Task<TexturePointer>* found = downloads.Find(key)) {
        // The task is copied out of the map because the download erases its own entry when it
        // ends, while this caller is still waiting on it.
        const Task<TexturePointer> running = *found;
        co_return co_await running;
    }
    // An entry stored after the download's own erase would stay for good, and later callers would
    // be given that old result. That is why the task is checked before it is stored.
    Task<TexturePointer> started = DownloadAsync(*download, file, key);
    // A download that ended before its first wait is not remembered as running.
    if (!started.IsDone())
        downloads[key] = started;
    co_return co_await std::move(started);
}

// The parameters are taken by value, so the coroutine owns them across its waits.
Task<TexturePointer> TextureLoader::DownloadAsync(Download download, std::filesystem::path file, std::string key) {
    TexturePointer texture;
    try {
        WebRequest request{.url = download.url, .timeout = kDownloadTimeout, .maxResponseBytes = kMaxDownloadBytes};
        if (download.needsToken)
            if (const std::string token = co_await AccessTokenAsync(); !token.empty())
                request.headers.emplace_back("Authorization", "Bearer " + token);
        const WebResponse response = co_await network.Send(std::move(request));
        // Only a body that decodes reaches the disk and the memory, so an error answer or an empty
        // one is never kept. A body of exactly 10,485,760 bytes still passes the size check.
        if (!response.Succeeded()) {
            log.Warning("The picture {} was not downloaded: {}", download.url, response.error);
        } else if (response.body.empty()) {
            log.Warning("The picture {} came empty", download.url);
        } else if (response.body.size() > kMaxDownloadBytes) {
            log.Warning("The picture of {} bytes at {} is too large", response.body.size(), download.url);
        } else if (texture = co_await RunOnWorker([body = response.body] { return Decode(body); }); texture) {
            // A failed write costs no more than another download later: the texture still goes
            // into memory and to the callers.
            try {
                files::Replace(file, response.body);
            } catch (const std::exception& error) {
                log.Warning("The picture {} was not cached: {}", file.filename().string(), error.what());
            }
            memory[key] = texture;
        } else {
            log.Warning("The picture {} is not an image", download.url);
        }
    } catch (const OperationCancelled&) {
        // OperationCancelled is not a std::exception, so it needs its own catch to clear the
        // entry. Otherwise later callers would join a task that has already ended.
        downloads.Erase(key);
        throw;
    } catch (const std::exception& error) {
        log.Warning("The picture {} was not downloaded: {}", download.url, error.what());
    }
    downloads.Erase(key);
    co_return texture;
}

TexturePointer TextureLoader::TryLoadCachedFile(const std::filesystem::path& file) {
    std::error_code error;
    try {
        const std::optional<std::string> bytes = files::Read(file);
        if (!bytes)
            return nullptr;
        if (TexturePointer texture = Decode(*bytes))
            return texture;
    } catch (const std::exception& failure) {
        log.Warning("The cached picture {} is unreadable: {}", file.filename().string(), failure.what());
    }
    // Reached when the file could not be read or decoded. Removing it lets the next load download
    // the picture again, and the error code keeps a failed removal from throwing.
    std::filesystem::remove(file, error);
    return nullptr;
}

TexturePointer TextureLoader::LoadFromResources(std::string_view key) {
    std::string_view path = key;
    // One prefix at most is taken off: "assets/resources/a.png" becomes "resources/a.png".
    for (const std::string_view prefix : kAssetPrefixes)
        if (text::StartsWithIgnoreCase(path, prefix)) {
            path.remove_prefix(prefix.size());
            break;
        }
    if (text::IsBlank(path))
        return nullptr;
    try {
        std::string stem(path);
        // A dot starts an extension only when no slash follows it: "icons/heart.png" becomes
        // "icons/heart", but "icons.v2/heart" stays whole. The extension in the reference is then
        // ignored, and a .png is preferred to a .jpg of the same name.
        if (const auto dot = stem.rfind('.'); dot != stem.npos && stem.find('/', dot) == stem.npos)
            stem.erase(dot);
        for (const std::string_view extension : {".png", ".jpg", ".jpeg"})
            if (std::optional<Image> image = resources.LoadImage(stem + std::string(extension)))
                return std::make_shared<const Texture>(std::move(*image));
    } catch (const std::exception& error) {
        log.Warning("The picture {} is unreadable: {}", path, error.what());
    }
    return nullptr;
}

// An empty result means that the request goes out without the header, whether nobody is signed in
// or getting the token failed. A cancellation is not caught here and ends the download.
Task<std::string> TextureLoader::AccessTokenAsync() {
    if (!tokens || !tokens->HasTokens())
        co_return "";
    try {
        co_return co_await tokens->GetAccessTokenAsync();
    } catch (const std::exception& error) {
        log.Warning("The picture goes without a token: {}", error.what());
        co_return "";
    }
}

} // namespace soma

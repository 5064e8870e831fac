/*
 * Declares the clip cache and the loader that fills it, each behind an interface. The loader
 * refers to the cache rather than owning it, so clips outlive the load that fetched them and other
 * holders of the cache can find or remove them.
 */
#pragma once

#include "engine/packages/packages.h"
#include "services/log/log_service.h"

#include <mutex>

namespace soma {

using ClipPointer = Packages::Asset<AudioClip>;

// Loaded clips by key, shared by everyone who plays them. Any thread.
class IClipCache {
public:
    virtual ~IClipCache() = default;

    virtual bool Contains(std::string_view key) const = 0;
    // Null when the key is not in the cache.
    virtual ClipPointer Get(std::string_view key) const = 0;
    virtual void Set(std::string key, ClipPointer clip) = 0;
    virtual void Remove(std::string_view key) = 0;
    // A copy of the map, so the caller can walk it without the lock while others change the cache.
    virtual std::map<std::string, ClipPointer, std::less<>> Snapshot() const = 0;
};

class ClipCache final : public IClipCache {
public:
    bool Contains(std::string_view key) const override;
    ClipPointer Get(std::string_view key) const override;
    void Set(std::string key, ClipPointer clip) override;
    void Remove(std::string_view key) override;
    std::map<std::string, ClipPointer, std::less<>> Snapshot() const override;

private:
    // Mutable, because the const lookups lock it too.
    mutable std::mutex mutex;
    std::map<std::string, ClipPointer, std::less<>> clips;
};

// Loads a clip by key and keeps it in the cache. Fails with the package's error.
class IAssetLoader {
public:
    virtual ~IAssetLoader() = default;

    virtual Task<ClipPointer> LoadAsync(std::string key, CancellationToken token) = 0;
};

class ClipLoader final : public Object, public IAssetLoader {
public:
    ClipLoader(IClipCache& cache, ILogService& log, Packages& packages, const MainLoop& loop)
        : cache(cache), log(log), packages(packages), clock(loop.GetClock()) {}

    Task<ClipPointer> LoadAsync(std::string key, CancellationToken token) override;

private:
    IClipCache& cache;
    ILogService& log;
    Packages& packages;
    // Used only to time loads for the log.
    const Clock& clock;
};

} // namespace soma

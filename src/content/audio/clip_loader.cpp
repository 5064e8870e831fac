/*
 * Loads audio clips from the packages and keeps them in a map guarded by one mutex. A load looks
 * in the cache first, waits for the package without holding the lock, and stores the clip only if
 * it was not cancelled meanwhile.
 */
#include "content/audio/clip_loader.h"

namespace soma {

bool ClipCache::Contains(std::string_view key) const {
    const std::scoped_lock lock(mutex);
    return clips.find(key) != clips.end();
}

ClipPointer ClipCache::Get(std::string_view key) const {
    const std::scoped_lock lock(mutex);
    const auto found = clips.find(key);
    return found != clips.end() ? found->second : nullptr;
}

void ClipCache::Set(std::string key, ClipPointer clip) {
    const std::scoped_lock lock(mutex);
    clips.insert_or_assign(std::move(key), std::move(clip));
}

void ClipCache::Remove(std::string_view key) {
    // Declared before the lock and so destroyed after it: if this was the last reference, the clip
    // is freed with the mutex already released.
    ClipPointer released;
    const std::scoped_lock lock(mutex);
    if (const auto found = clips.find(key); found != clips.end()) {
        released = std::move(found->second);
        clips.erase(found);
    }
}

std::map<std::string, ClipPointer, std::less<>> ClipCache::Snapshot() const {
    const std::scoped_lock lock(mutex);
    return clips;
}

Task<ClipPointer> ClipLoader::LoadAsync(std::string key, CancellationToken token) {
    if (cache.Contains(key))
        co_return cache.Get(key);
    log.Info("Loading the clip {}", key);
    const Seconds started = clock.Now();
    ClipPointer clip;
    try {
        clip = co_await packages.LoadAsync<AudioClip>(key);
    } catch (const std::exception& error) {
        log.Warning("The clip {} did not load after {:.0f} ms: {}", key, (clock.Now() - started).count() * 1000,
                    error.what());
        throw;
    }
    token.ThrowIfCancelled();
    log.Info("The clip {} loaded in {:.0f} ms", key, (clock.Now() - started).count() * 1000);
    // Another load of the same key may have finished during the wait; its entry then stays.
    if (!cache.Contains(key))
        cache.Set(key, clip);
    co_return clip;
}

} // namespace soma

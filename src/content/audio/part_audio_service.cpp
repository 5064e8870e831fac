/*
 * Finds the clips for a part: it derives a key stem from the part, builds one key for each
 * requested kind in the content language, loads what the cache lacks and reads the result back
 * from the cache. The loaded tasks' own results are not used, so the cache is the one place
 * through which the clips are handed on.
 */
#include "content/audio/part_audio_service.h"

#include "content/model/part_info.h"
#include "engine/scene/scene_object.h"
#include "services/localization/content_language.h"

namespace soma {

std::string PartAudioService::GetKeyStem(const SceneObject& part) const {
    const PartInfo* info = part.GetComponent<PartInfo>();
    // The record attached to the part goes first; the catalogue is asked by name only when there
    // is none.
    const StructureRecord* record = info && info->Record() ? info->Record() : catalogue.Find(part.Name());
    const bool piece = (record && record->categories == kGroupTag) || part.Tag() == kGroupTag;
    if (!piece)
        return part.Name();
    const SceneObject* host = part.Parent();
    // A piece is filed under its parent's name together with its own. Without a named parent, its
    // own name stands in for both.
    return LandmarkRecordName(host && !host->Name().empty() ? host->Name() : part.Name(), part.Name());
}

std::vector<std::string> PartAudioService::GetAudioKeys(const SceneObject& part, PartAudioKinds kinds) const {
    const std::string language = ContentLanguageOf(settings.Values().contentLanguage);
    const std::string stem = GetKeyStem(part);
    std::vector<std::string> keys;
    // This order fixes the order of the keys, and so that of the clips played.
    for (const PartAudioKinds kind : {PartAudioKinds::Primary, PartAudioKinds::Secondary})
        if (HasKinds(kinds, kind))
            keys.push_back(PartAudioKey(stem, kind, language));
    return keys;
}

Task<std::vector<ClipPointer>> PartAudioService::LoadPartAudioAsync(Handle<SceneObject> part, PartAudioKinds kinds,
                                                                    CancellationToken token) {
    if (kinds == PartAudioKinds::None || !part)
        co_return {};
    co_await packages.InitializeAsync();
    // The part may have been destroyed during the wait, and it is dereferenced below.
    if (!part)
        co_return {};
    const std::vector<std::string> keys = GetAudioKeys(*part, kinds);
    log.Info("The audio of {} ({}): {}", part->Name(), static_cast<int>(kinds), text::Join(keys, ", "));
    std::vector<Task<ClipPointer>> loads;
    for (const std::string& key : keys) {
        // Cached keys are skipped here but still collected below.
        if (cache.Contains(key))
            continue;
        if (packages.Locate(key, AssetType::Clip).empty())
            log.Warning("The content has no clip {}", key);
        else
            loads.push_back(loader.LoadAsync(key, token));
    }
    if (!loads.empty())
        try {
            co_await WhenAll(loads);
        } catch (const std::exception& error) {
            log.Warning("Some audio of a part did not load: {}", error.what());
        }
    std::vector<ClipPointer> clips;
    // Goes by key, not by load, so one missing clip leaves the order of the others unchanged.
    for (const std::string& key : keys)
        if (ClipPointer clip = cache.Get(key))
            clips.push_back(std::move(clip));
    log.Info("{} clips of {} keys", clips.size(), keys.size());
    co_return clips;
}

} // namespace soma

#pragma once

#include "content/audio/clip_loader.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

class SceneObject;

// The spoken name and sentence of a part, in the content language.
class IPartAudioService {
public:
    virtual ~IPartAudioService() = default;

    // What reached the cache, in key order: a clip that failed is left out with a warning.
    virtual Task<std::vector<ClipPointer>> LoadPartAudioAsync(Handle<SceneObject> part, PartAudioKinds kinds,
                                                              CancellationToken token) = 0;
    // The name's key first.
    virtual std::vector<std::string> GetAudioKeys(const SceneObject& part, PartAudioKinds kinds) const = 0;
};

class PartAudioService final : public Object, public IPartAudioService {
public:
    PartAudioService(IClipCache& cache, IAssetLoader& loader, const IStructureCatalog& catalogue,
                     const IUserSettings& settings, ILogService& log, Packages& packages)
        : cache(cache), loader(loader), catalogue(catalogue), settings(settings), log(log), packages(packages) {}

    Task<std::vector<ClipPointer>> LoadPartAudioAsync(Handle<SceneObject> part, PartAudioKinds kinds,
                                                      CancellationToken token) override;
    std::vector<std::string> GetAudioKeys(const SceneObject& part, PartAudioKinds kinds) const override;

    // The record name that a part's clips are filed under: a pin's is that of its landmark.
    std::string GetKeyStem(const SceneObject& part) const;

private:
    IClipCache& cache;
    IAssetLoader& loader;
    const IStructureCatalog& catalogue;
    const IUserSettings& settings;
    ILogService& log;
    Packages& packages;
};

} // namespace soma

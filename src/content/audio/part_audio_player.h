#pragma once

#include "content/audio/part_audio_service.h"
#include "engine/audio/audio_source.h"

namespace soma {

// Speaks the names of a selected part, one clip after another. A new request stops the one before.
class IPartAudioPlayer {
public:
    virtual ~IPartAudioPlayer() = default;

    // Turns a kind on or off in the settings, and saves them.
    virtual Task<> ToggleKindAsync(PartAudioKinds kind) = 0;
    // With the kinds that the settings have on.
    virtual void Play(SceneObject& part) = 0;
    virtual void Play(SceneObject& part, PartAudioKinds kinds) = 0;
    virtual void Stop() = 0;
    virtual bool IsKindEnabled(PartAudioKinds kind) const = 0;
};

class PartAudioPlayer final : public Object, public IPartAudioPlayer {
public:
    // The source is the player's own, on an object of its own.
    PartAudioPlayer(IUserSettings& settings, IPartAudioService& partAudio, Scene& scene, ILogService& log);
    ~PartAudioPlayer() override;

    Task<> ToggleKindAsync(PartAudioKinds kind) override;
    void Play(SceneObject& part) override { Play(part, settings.Values().audioFlags); }
    void Play(SceneObject& part, PartAudioKinds kinds) override;
    void Stop() override;
    bool IsKindEnabled(PartAudioKinds kind) const override { return HasKinds(settings.Values().audioFlags, kind); }

    bool IsPlaying() const { return playing; }

private:
    Task<> PlaySequenceAsync(Handle<SceneObject> part, PartAudioKinds kinds, CancellationToken token);

    IUserSettings& settings;
    IPartAudioService& partAudio;
    ILogService& log;
    Handle<SceneObject> speaker;
    AudioSource* source = nullptr;
    bool playing = false;
    std::optional<CancellationSource> playCancel;
    Task<> sequence;
};

} // namespace soma

#pragma once

#include "content/audio/clip_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/io/resources.h"
#include "lessons/audio_player.h"
#include "services/localization/localization_service.h"
#include "services/settings/user_settings.h"

namespace soma {

// Plays through a source of its own, on an object of the scene that lives as long as the service. A clip is looked
// for under "<item>_<language>" among the content packages, then among the built-in narrations, bare and with each
// of their file endings.
class AudioPlayerService final : public Object, public IAudioPlayer {
public:
    AudioPlayerService(IAssetLoader& clips, IUserSettings& settings, ILocalizationService& localization,
                       const Resources& resources, Scene& scene, ILogService& log);
    ~AudioPlayerService() override;

    Seconds Duration() const override;
    Seconds Position() const override;
    bool HasClip() const override { return clip != nullptr; }
    bool IsPlaying() const override { return source && source->IsPlaying(); }

    Task<bool> LoadAsync(std::string itemId, CancellationToken token) override;
    void Play() override;
    void Pause() override;
    void Seek(Seconds position) override;
    void Stop() override;

    // The key of the narration of an item in the content language: "lesson-bone-1_ru".
    std::string ClipKeyOf(std::string_view itemId) const;

    static constexpr Seconds kReportInterval = 0.25s;
    static constexpr Seconds kRestartInterval = 0.1s;
    // A clip that stopped this near its end has played to it.
    static constexpr Seconds kEndTolerance = 0.05s;

private:
    Task<std::shared_ptr<const AudioClip>> LoadClipAsync(std::string key, CancellationToken token);
    std::shared_ptr<const AudioClip> LoadBuiltInClip(std::string_view key) const;
    Task<> ProgressLoopAsync(CancellationToken token);
    Task<> FrameLoopAsync(CancellationToken token);
    void StartProgressLoop();
    void CancelProgressLoop();
    void StopPlayback(bool rewind);
    void ReportProgress();
    bool HasReachedEnd() const;
    bool HasReachedEndPosition() const;

    IAssetLoader& clips;
    IUserSettings& settings;
    ILocalizationService& localization;
    const Resources& resources;
    ILogService& log;
    Handle<SceneObject> host;
    AudioSource* source = nullptr;
    std::optional<CancellationSource> progressLoop;
    std::shared_ptr<const AudioClip> clip;
    std::string clipKey;
    bool haltedByUser = false;
    Task<> loop;
    Task<> frameLoop;
};

} // namespace soma

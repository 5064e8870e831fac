/*
 * Turns a request to speak a part into a coroutine that loads the clips and plays them in turn on
 * one audio source. Play cancels the running sequence before it starts the next, and Stop also
 * silences the source. The coroutine looks at its token before it sets a clip, so a cancelled one
 * does not take the source back.
 */
#include "content/audio/part_audio_player.h"

namespace soma {

PartAudioPlayer::PartAudioPlayer(IUserSettings& settings, IPartAudioService& partAudio, Scene& scene, ILogService& log)
    : settings(settings), partAudio(partAudio), log(log), speaker(scene.Create("Part audio")) {
    source = &speaker->AddComponent<AudioSource>();
}

PartAudioPlayer::~PartAudioPlayer() {
    if (playCancel)
        playCancel->Cancel();
    if (speaker)
        speaker->Destroy();
}

Task<> PartAudioPlayer::ToggleKindAsync(PartAudioKinds kind) {
    // The exclusive or flips the bits of this kind alone: flags of 3 toggled with 1 become 2, and
    // toggled again become 3.
    const auto flags = static_cast<int>(settings.Values().audioFlags) ^ static_cast<int>(kind);
    settings.Set(&UserSettingsData::audioFlags, static_cast<PartAudioKinds>(flags));
    co_await settings.SaveAsync();
}

void PartAudioPlayer::Play(SceneObject& part, PartAudioKinds kinds) {
    // This returns before Stop, so a request without kinds lets the current clip go on.
    if (kinds == PartAudioKinds::None)
        return;
    Stop();
    playCancel.emplace();
    sequence = PlaySequenceAsync(part, kinds, playCancel->Token());
}

void PartAudioPlayer::Stop() {
    if (playCancel) {
        playCancel->Cancel();
        playCancel.reset();
    }
    if (speaker && source->IsPlaying())
        source->Stop();
    playing = false;
}

Task<> PartAudioPlayer::PlaySequenceAsync(Handle<SceneObject> part, PartAudioKinds kinds, CancellationToken token) {
    playing = true;
    // Copied now because the log lines after the waits need the name, when the part may be gone.
    const std::string name = part ? part->Name() : std::string();
    try {
        log.Info("Speaking {} ({} of {})", name, static_cast<int>(kinds),
                 static_cast<int>(settings.Values().audioFlags));
        const std::vector<ClipPointer> clips = co_await partAudio.LoadPartAudioAsync(part, kinds, token);
        token.ThrowIfCancelled();
        log.Info("{} clips for {}", clips.size(), name);
        for (const ClipPointer& clip : clips) {
            if (token.IsCancelled() || !clip || !speaker)
                break;
            log.Info("Playing a clip of {:.2f} s", clip->Length().count());
            source->SetClip(clip);
            source->Play();
            // Waits a frame at a time until the clip ends; the speaker is tested first because the
            // source lives on it.
            while (speaker && source->IsPlaying()) {
                token.ThrowIfCancelled();
                co_await NextFrame(token);
            }
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Warning("Speaking {} failed: {}", name, error.what());
    }
    // A newer sequence owns the flag once this one was stopped.
    if (!token.IsCancelled())
        playing = false;
}

} // namespace soma

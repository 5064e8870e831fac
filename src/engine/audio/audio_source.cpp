/*
 * Plays a clip by keeping its position on the engine's clock and queueing its samples on an SDL
 * device alongside. While it plays, the position is startPosition plus the time since
 * playingSince. Pausing folds that time into startPosition and empties the queue, and playing
 * queues the rest of the clip from there.
 */
#include "engine/audio/audio_source.h"

#include <SDL.h>

namespace soma {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    // Stopping comes first, because the position of a playing source is worked out from the old
    // clip's length.
    Stop();
    clip = std::move(value);
}

void AudioSource::Play() {
    if (!clip || IsPlaying() || !IsActiveAndEnabled())
        return;
    startPosition = Position() < clip->Length() ? Position() : 0s;
    playingSince = Now();
    StartOutput();
}

void AudioSource::Pause() {
    // Must be read before playingSince is reset, or the time played since then would be lost.
    startPosition = Position();
    playingSince.reset();
    if (device != 0)
        SDL_ClearQueuedAudio(device);
}

void AudioSource::Stop() {
    Pause();
    startPosition = 0s;
}

void AudioSource::Seek(Seconds position) {
    if (!clip)
        return;
    const bool wasPlaying = IsPlaying();
    Pause();
    startPosition = std::clamp<Seconds>(position, 0s, clip->Length());
    // At the very end Play would start over from zero, so a seek there stays stopped.
    if (wasPlaying && startPosition < clip->Length())
        Play();
}

Seconds AudioSource::Position() const {
    return playingSince ? std::min(startPosition + (Now() - *playingSince), clip->Length()) : startPosition;
}

void AudioSource::OnDisable() {
    Stop();
    deviceClosing.Disconnect();
    device = 0;
    // Forgetting the format makes the next Play open a device again, even if the last attempt
    // failed.
    deviceFormat = {};
}

void AudioSource::StartOutput() {
    // The device converts, so it is opened for the clip's format, and tried once for each.
    if (const std::pair format(clip->sampleRate, clip->channels); std::exchange(deviceFormat, format) != format) {
        deviceClosing.Disconnect();
        const SDL_AudioSpec wanted{.freq = clip->sampleRate,
                                   .format = AUDIO_S16SYS,
                                   .channels = static_cast<Uint8>(clip->channels),
                                   .samples = 1024};
        const bool hasSound = SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        device = hasSound ? SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0) : 0;
        if (device == 0)
            return LogInfo("There is no sound: {}", SDL_GetError());
        deviceClosing = Connection([opened = device] { SDL_CloseAudioDevice(opened); });
        SDL_PauseAudioDevice(device, 0);
    }
    // Whole frames are counted before the channels are multiplied in, so the queue starts on the
    // first channel: 0.50001 s of stereo at 22050 Hz is 11025 frames, or 22050 samples.
    const auto played = static_cast<std::size_t>(startPosition.count() * clip->sampleRate) * clip->channels;
    const auto rest = std::span(clip->samples).subspan(std::min(played, clip->samples.size()));
    if (device != 0)
        SDL_QueueAudio(device, rest.data(), static_cast<Uint32>(rest.size_bytes()));
}

} // namespace soma

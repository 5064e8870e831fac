#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"

namespace soma {

// Plays one clip at a time. Its position follows the engine's clock, so it advances without a sound device too.
class AudioSource final : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    // Stops the clip before it.
    void SetClip(std::shared_ptr<const AudioClip> value);

    // From the current position; from the start when that is the end.
    void Play();
    void Pause();
    // Also rewinds.
    void Stop();
    void Seek(Seconds position);

    // When the clip has played to its end, this is false and the position stays at the end.
    bool IsPlaying() const { return playingSince && Position() < clip->Length(); }
    Seconds Position() const;

private:
    void OnDisable() override;
    void StartOutput();
    Seconds Now() const { return GetScene().Loop().GetClock().Now(); }

    std::shared_ptr<const AudioClip> clip;
    Seconds startPosition{};
    std::optional<Seconds> playingSince;
    std::uint32_t device = 0;
    std::pair<int, int> deviceFormat;
    Connection deviceClosing;
};

} // namespace soma

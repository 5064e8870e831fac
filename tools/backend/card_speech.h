// Speaks the texts that users submit for their cards, with espeak-ng in this process. Any thread: one text is spoken
// at a time.
#pragma once

#include "engine/audio/audio_clip.h"

#include <mutex>
#include <optional>
#include <string>

namespace soma::backend {

struct SpeechSettings {
    // An espeak-ng voice, such as "ru" or "en-us".
    std::string voice;
    // Words a minute.
    int rate = 150;
    // Shares of their ranges.
    double pitch = 0.5;
    double volume = 0.75;
    // Between words, in seconds.
    double wordGap = 0;
    bool trimSilence = true;
};

class CardSpeech {
public:
    // Whether the library and its voices are there; asked once.
    bool IsReady();
    // Nothing when the voice is unknown. Throws std::runtime_error when the library fails.
    std::optional<AudioClip> Speak(std::string_view text, const SpeechSettings& settings);

private:
    bool InitializeLocked();

    std::mutex mutex;
    std::optional<int> sampleRate;
};

} // namespace soma::backend
